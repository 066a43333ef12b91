/*
 * Builds the test data for the meter-reading statement: a register of our firm, two customers,
 * contacts, one address, two sectors, one price-table service and four machines, then five
 * readings written as rows of MOV_EQUIP_LEITURA. cadastroDemonstrativo holds the fixed register
 * statements. leituraDemonstrativo formats one reading row. preencheDemonstrativo runs the
 * register first and the readings after it on the caller's transaction. Nothing here commits, so
 * the caller decides when other transactions see the rows.
 */
#pragma once

#include "db/Statement.h"
#include "db/Transaction.h"

#include <QString>
#include <QStringList>

// A customer for the meter statement: Aurora (7) closes on day 20 and has a monthly contract with
// our firm Velmora (1); copies (service 5) have a franchise of 1 000 at prices with eight decimals.
// Keys from 7000 up, clear of the demo data's. Machines: F1 with a fixed fee in sector ADM, F2 with a fixed
// fee and no sector, D1 a digital counter, A1 an analogue counter since moved to Bravo (8). Readings, saved
// as the reading form saves them: competence 2019/2 (800 copies), 2019/3 (1 300 copies) and one of 2019/4,
// after the period of the months 03/2019..04/2019 (21/02/2019 to 20/04/2019).
inline const QStringList& cadastroDemonstrativo() {
    // A function-local static, built on the first call and shared by every later call.
    // preencheDemonstrativo copies it before appending the readings, so the shared list itself
    // never grows.
    static const QStringList sql = {
        "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO, DS_SERVICO_NF) values (7001, '0001', "
        "'Cópias', 'Locação de equipamentos')",
        "insert into TAB_NAT_OPERACAO (ID_NAT_OPERACAO, ID_TP_MOV_ESTOQUE, DS_SERIE_NF) values (7001, 3, "
        "'A1')",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA, CT_EMPRESA) "
        "values (7001, 'Velmora', 'EMP1', 'Velmora Serviços Ltda', 30, 'S')",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA, CT_CLIENTE, "
        "TP_CONTRATO, DS_VENCTO_FATURA, VL_LOCACAO_SOFT, ID_SERVICO, ID_NAT_OPERACAO, DT_INI_CONTRATO, "
        "DT_FIM_CONTRATO) values (7007, 'Gráfica Alfa S/A', 'C7', 'Gráfica Alfa S/A', 20, 'S', 'M', 'Dia "
        "10', "
        "35.50, "
        "7001, 7001, '2019-01-01', '2019-12-31')",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA, CT_CLIENTE) "
        "values (7008, 'Bravo', 'C8', 'Bravo Ltda', 20, 'S')",
        "insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, NM_E_MAIL, "
        "ST_EMAIL_PRINCIPAL) values (7001, 7001, 'Faturamento', 'faturamento@velmora.com.br', 'S')",
        "insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, NM_E_MAIL, "
        "ST_EMAIL_PRINCIPAL) values (7002, 7007, 'Compras', 'compras@alfa.com.br', 'S')",
        "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (7001, 'Campinas', 'SP')",
        "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE) "
        "values (7011, 7007, 7001, '13000000', 'Rua A', '01')",
        "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (7021, 7007, "
        "'ADM', "
        "'Administração')",
        "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (7022, 7007, "
        "'GRF', "
        "'Gráfica')",
        "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
        "PC_NORMAL, "
        "QT_FRANQUIA, PC_EXCEDENTE) values (7005, 7007, 7001, 'PB01', 'Cópias P&B', 0.02500001, 1000, "
        "0.03125005)",
        "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
        "ID_END_PESSOA, "
        "ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, ID_NOSSA_EMPRESA, VL_FIXO_MES) values (7001, "
        "'F1', "
        "'Kyocera', 'FS-1', 'SF1', 7007, 7011, 7021, 7005, 1, 7001, 150.00)",
        "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
        "ID_END_PESSOA, "
        "ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, ID_NOSSA_EMPRESA, VL_FIXO_MES) values (7002, "
        "'F2', "
        "'Kyocera', 'FS-2', 'SF2', 7007, 7011, null, 7005, 1, 7001, 49.90)",
        "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
        "ID_END_PESSOA, "
        "ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, ID_NOSSA_EMPRESA) values (7003, 'D1', 'Ricoh', "
        "'MP-D', 'SD1', 7007, 7011, 7021, 7005, 2, 7001)",
        "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
        "ID_END_PESSOA, "
        "ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, ID_NOSSA_EMPRESA) values (7004, 'A1', 'Xerox', "
        "'WC-A', 'SA1', 7008, null, null, null, 3, 7001)",
    };
    return sql;
}

// One reading as the reading form saves it.
inline QString leituraDemonstrativo(int id, int equip, const char* data, int setor, qint64 anterior,
                                    qint64 atual, int mes, int ano, bool digital) {
    // The counted quantity is the difference of the two counters, so reading 1 gives 10700 - 10000
    // = 700. It goes to the digital or the analogue quantity by the flag, and always to
    // QT_CONSIDERADA.
    const qint64 q = atual - anterior;
    // Each arg call fills the lowest-numbered marker still left, so the thirteen calls must keep
    // the order %1 to %13. The reading, machine and sector ids are offsets from 7000. Customer
    // 7007, address 7011 and service 7005 are fixed in the text. mes and ano fill the competence
    // columns NO_MES_FEC and NO_ANO_FEC.
    return QStringLiteral(
               "insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_CLIENTE, "
               "ID_END_PESSOA, "
               "ID_SETOR_PESSOA, NO_ANTER_DIGITAL, NO_CONTA_DIGITAL, QT_DIGITAL, NO_ANTER_ANALOGICO, "
               "NO_CONTA_ANALOGICO, QT_ANALOGICO, QT_CONSIDERADA, ID_SERVICO_CLI, NO_MES_FEC, NO_ANO_FEC) "
               "values (%1, %2, '%3', 7007, 7011, %4, %5, %6, %7, %8, %9, %10, %11, 7005, %12, %13)")
        .arg(7000 + id)
        .arg(7000 + equip)
        .arg(QLatin1String(data))
        .arg(7000 + setor)
        .arg(digital ? QString::number(anterior) : QStringLiteral("null"))
        .arg(digital ? QString::number(atual) : QStringLiteral("null"))
        .arg(digital ? QString::number(q) : QStringLiteral("null"))
        .arg(digital ? QStringLiteral("null") : QString::number(anterior))
        .arg(digital ? QStringLiteral("null") : QString::number(atual))
        .arg(digital ? QStringLiteral("null") : QString::number(q))
        .arg(q)
        .arg(mes)
        .arg(ano);
}

// Every statement runs on the given transaction and is left uncommitted; the readings name
// machine, sector and service keys that the register statements insert before them.
inline void preencheDemonstrativo(Transaction& tr) {
    QStringList sql = cadastroDemonstrativo();
    // Competence 2 sums D1's 700 and A1's 100 into 800 copies, and competence 3 sums 1000 and 300
    // into 1300. Reading 5, of competence 4, is dated after day 20 of the final month, and the
    // statement tests expect it nowhere on the pages. Reading 4 carries the second sector while
    // reading 2 carries ADM.
    sql << leituraDemonstrativo(1, 3, "2019-03-10", 21, 10000, 10700, 2, 2019, true)
        << leituraDemonstrativo(2, 4, "2019-03-11", 21, 500, 600, 2, 2019, false)
        << leituraDemonstrativo(3, 3, "2019-04-15", 21, 10700, 11700, 3, 2019, true)
        << leituraDemonstrativo(4, 4, "2019-04-16", 22, 600, 900, 3, 2019, false)
        << leituraDemonstrativo(5, 3, "2019-04-25", 21, 11700, 12000, 4, 2019, true);
    // A failing statement is left to Statement::execute to report; the loop does not skip or retry
    // any of them.
    for (const QString& s : sql) {
        Statement st(tr, s);
        st.execute();
    }
}
