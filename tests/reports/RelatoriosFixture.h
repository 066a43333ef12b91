/*
 * Seeds a report-test database inside a transaction the caller owns. executaSql runs one SQL text,
 * and preencheRelatorios feeds it each insert of a fixed list, in list order. The rows point at
 * one another by key. Lookup tables, persons, sites and sectors therefore come before the customer
 * services, billing and requisition summaries, machines, readings and contacts that reference
 * them. Nothing here commits, so whether the data stays is up to the caller.
 */
#pragma once

#include "db/Statement.h"
#include "db/Transaction.h"

#include <QString>
#include <QStringList>

// A small company's month: two own-firm and three customer persons with sites, sectors, services,
// billing rows as the billing writes them, requisition summaries, machines with March 2016
// readings, and the commercial data (representative, supplier, situations, contacts).
//
// Keys: firm 1 (ID_EMPRESA 7, unlike its person key); customers 10 "Aurora" (closing day 20,
// software rental 150,00), 11 "Boa Vista" (closing day 30, rental 80,00), 12 "Horizonte" (no
// rental, contract with the supplier 30); representative 20.
inline void executaSql(Transaction& tr, const QString& text) {
    // Each text gets its own Statement, executed and closed before the function returns, so no
    // statement stays open on the transaction between commands.
    Statement st(tr, text);
    st.execute();
    st.close();
}

// Keep the order of the list: later rows use keys defined earlier, such as services 300 and 310
// using sites 100 and 110 and sectors 200 and 210, and billing rows using service 300. In March
// 2019, Aurora's P&B requisitions for sector 202 total 10 + 2,5 = 12,5 in week 1 and 5,5 in week
// 3, and sector 203 has 7 in week 2. Row 6, dated 2019-04-01 with quantity 99, falls outside
// March.
inline void preencheRelatorios(Transaction& tr) {
    // TAB_ST_CLIENTE, TAB_TP_CONTATO, TAB_TP_CONTRATO, MOV_RESUMO_FAT and MOV_RESUMO_REQ are
    // filled positionally, so their values depend on the tables' column order, and adding or
    // moving a column shifts them. Aurora's billing follows service 300 (0,05 normal, franchise
    // 1000, 0,08 excess). Quantities 500 + 500 at 0,05 make up the 1000 franchise, and 100 + 100
    // at 0,08 make up the 200 excess. Machine 1 reads 16000 - 10000 = 6000 copies against 5000 a
    // month: 5000 × 0,025 = 125 within and 1000 × 0,04 = 40 above. Machine 3 reads 2500 - 500 =
    // 2000 copies, so 2000 × 0,03 = 60 and nothing above.
    const char* comandos[] = {
        "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')",
        "insert into TAB_ST_CLIENTE values (1, 'Em negociação')",
        "insert into TAB_ST_CLIENTE values (2, 'Proposta enviada')",
        "insert into TAB_TP_CONTATO values (1, 'Visita')",
        "insert into TAB_TP_CONTATO values (2, 'Telefone')",
        "insert into TAB_TP_CONTRATO values (1, 'Locação')",
        "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'PB', 'Cópias P&B')",
        "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (2, 'COR', 'Cópias Coloridas')",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, CT_EMPRESA, "
        "ID_EMPRESA, NO_DIA_FECHA) values (1, 'Velmora Matriz', 'EMP1', 'Velmora Serviços de Impressão "
        "Ltda', "
        "'N', 'S', 7, 30)",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, CT_REPRESENT, "
        "NO_DIA_FECHA) values (20, 'Carlos Representante', 'REP1', 'Carlos Lima', 'N', 'S', 30)",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, CT_FORNECEDOR, "
        "CT_EMPRESA, NO_DIA_FECHA) values (30, 'Copiadora Rival', 'FOR1', 'Copiadora Rival S/A', 'N', 'S', "
        "'N', 30)",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, NO_DIA_FECHA, "
        "VL_LOCACAO_SOFT, ID_REPRESENTANTE, DT_CADASTRO, ID_ST_CLIENTE, DT_SITUACAO, DT_FIM_CONTRATO) values "
        "(10, 'Aurora', 'C001', 'Gráfica Aurora Ltda', 'S', 20, 150, 20, '2019-03-04', 1, '2019-03-20', "
        "'2019-04-10')",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, NO_DIA_FECHA, "
        "VL_LOCACAO_SOFT, DT_CADASTRO, ID_ST_CLIENTE, DT_SITUACAO) values "
        "(11, 'Boa Vista', 'C002', 'Escritório Boa Vista', 'S', 30, 80, '2019-03-02', 2, '2019-01-15')",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, NO_DIA_FECHA, "
        "ID_REPRESENTANTE, ID_FORNECEDOR, ID_TP_CONTRATO, DT_ENCERRAMENTO_FATURA, DT_CADASTRO, "
        "DT_FIM_CONTRATO) values (12, 'Horizonte', 'C003', 'Colégio Horizonte', 'S', 10, 20, 30, 1, "
        "'2019-05-31', '2018-11-20', '2019-04-30')",
        "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE, "
        "CD_CUSTO, ST_FATURA) values (100, 10, 1, '13010000', 'Rua das Flores', '01', 'ADM01', 'S')",
        "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE, "
        "CD_CUSTO) values (101, 10, 1, '13010001', 'Av. Brasil', '02', 'FAB02')",
        "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE) "
        "values (110, 11, 1, '13010002', 'Rua Tupi', '01')",
        "insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, NO_FONE, "
        "ST_FONE_PRINCIPAL) "
        "values (1, 10, 'Joana Prado', '(19) 3232-1000', 'S')",
        "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR, CD_CUSTO) values "
        "(200, 10, 'FIN', 'Financeiro', 'CC200')",
        // Two sectors of the same name at the same site.
        "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values "
        "(202, 10, 'CP1', 'Compras')",
        "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values "
        "(203, 10, 'CP2', 'Compras')",
        "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values "
        "(210, 11, 'ADM', 'Administração')",
        "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
        "PC_NORMAL, "
        "QT_FRANQUIA, PC_EXCEDENTE, ID_END_PESSOA, ID_SETOR_PESSOA) values "
        "(300, 10, 1, 'PB', 'Cópias P&B', 0.05, 1000, 0.08, 100, 200)",
        "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
        "PC_NORMAL) values (301, 10, 2, 'COR', 'Cópias Coloridas', 0.45)",
        "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
        "PC_NORMAL) values (310, 11, 1, 'PB', 'Cópias P&B', 0.06)",
        // Billing of competence 02/2019 (21/02 to 20/03) for Aurora, as the billing writes it: the
        // franchise of 1000 P&B copies exceeded by 200 and spread over the two rows.
        "insert into MOV_RESUMO_FAT values (1, 10, 100, 200, '2019-02-21', '2019-03-20', 2019, 2, 300, 1, 1, "
        "500, 1, 0.05, null)",
        "insert into MOV_RESUMO_FAT values (2, 10, 100, 200, '2019-02-21', '2019-03-20', 2019, 2, 300, 1, 3, "
        "100, 1, 0.08, null)",
        "insert into MOV_RESUMO_FAT values (3, 10, 101, 202, '2019-02-21', '2019-03-20', 2019, 2, 300, 1, 1, "
        "500, 1, 0.05, null)",
        "insert into MOV_RESUMO_FAT values (4, 10, 101, 202, '2019-02-21', '2019-03-20', 2019, 2, 300, 1, 3, "
        "100, 1, 0.08, null)",
        "insert into MOV_RESUMO_FAT values (5, 10, 101, 202, '2019-02-21', '2019-03-20', 2019, 2, 301, 2, 1, "
        "40, 1, 0.45, null)",
        // Boa Vista (closing day 30): competence 02/2019 is February itself.
        "insert into MOV_RESUMO_FAT values (6, 11, 110, 210, '2019-02-01', '2019-02-28', 2019, 2, 310, 1, 1, "
        "250, 2, 0.06, null)",
        // Requisition summaries of March 2019 for Aurora: weeks 1 and 3 of one sector, week 2 of the other
        // sector of the same name, and a fifth-week colour line.
        "insert into MOV_RESUMO_REQ values (1, 10, 101, 202, '2019-03-01', 1, 2019, 2, 300, 1, 10, null)",
        "insert into MOV_RESUMO_REQ values (2, 10, 101, 202, '2019-03-02', 1, 2019, 2, 300, 1, 2.5, null)",
        "insert into MOV_RESUMO_REQ values (3, 10, 101, 203, '2019-03-08', 2, 2019, 2, 300, 1, 7, null)",
        "insert into MOV_RESUMO_REQ values (4, 10, 101, 202, '2019-03-15', 3, 2019, 2, 300, 1, 5.5, null)",
        "insert into MOV_RESUMO_REQ values (5, 10, 100, 200, '2019-03-29', 5, 2019, 3, 301, 2, 12.5, null)",
        "insert into MOV_RESUMO_REQ values (6, 10, 100, 200, '2019-04-01', 1, 2019, 3, 301, 2, 99, null)",
        // Machines of firm 1 and their March 2016 readings.
        "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
        "ID_SETOR_PESSOA, "
        "ID_MOD_CONTRATO, ID_NOSSA_EMPRESA, QT_PRODUCAO_MES, VL_DENTRO_CM, VL_ACIMA_CM) values "
        "(1, 'EQ0001', 'Kyocera', 'M2040', 'SN-A1', 10, 200, 2, 1, 5000, 0.025, 0.04)",
        "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
        "ID_SETOR_PESSOA, "
        "ID_MOD_CONTRATO, ID_NOSSA_EMPRESA, VL_FIXO_MES) values "
        "(2, 'EQ0002', 'Ricoh', 'MP301', 'SN-B2', 10, 202, 4, 1, 300)",
        "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
        "ID_SETOR_PESSOA, "
        "ID_MOD_CONTRATO, ID_NOSSA_EMPRESA, QT_PRODUCAO_MES, VL_DENTRO_CM, VL_ACIMA_CM) values "
        "(3, 'EQ0003', 'Brother', 'L5652', 'SN-C3', 11, 210, 2, 1, 2000, 0.03, 0.05)",
        "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
        "ID_MOD_CONTRATO, ID_NOSSA_EMPRESA, VL_FIXO_MES) values "
        "(4, 'EQ0004', 'HP', 'M428', 'SN-D4', 12, 5, 1, 120)",
        "insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_CLIENTE, "
        "NO_ANTER_DIGITAL, "
        "NO_CONTA_DIGITAL, QT_CONSIDERADA, NO_MES_FEC, NO_ANO_FEC, PC_DENTRO_CM, PC_ACIMA_CM, VL_FIXO_MES) "
        "values (1, 1, '2016-03-01', 10, 10000, 16000, 6000, 3, 2016, 125, 40, 0)",
        "insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_CLIENTE, "
        "NO_ANTER_DIGITAL, "
        "NO_CONTA_DIGITAL, QT_CONSIDERADA, NO_MES_FEC, NO_ANO_FEC, PC_DENTRO_CM, PC_ACIMA_CM, VL_FIXO_MES) "
        "values (2, 2, '2016-03-15', 10, 0, 0, 0, 3, 2016, 0, 0, 300)",
        "insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_CLIENTE, "
        "NO_ANTER_DIGITAL, "
        "NO_CONTA_DIGITAL, QT_CONSIDERADA, NO_MES_FEC, NO_ANO_FEC, PC_DENTRO_CM, PC_ACIMA_CM, VL_FIXO_MES) "
        "values (3, 3, '2016-03-01', 11, 500, 2500, 2000, 3, 2016, 60, 0, 0)",
        "insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_CLIENTE, "
        "NO_ANTER_DIGITAL, "
        "NO_CONTA_DIGITAL, QT_CONSIDERADA, NO_MES_FEC, NO_ANO_FEC, PC_DENTRO_CM, PC_ACIMA_CM, VL_FIXO_MES) "
        "values (4, 4, '2016-03-20', 12, 0, 0, 0, 3, 2016, 0, 0, 120)",
        "insert into MOV_CONTATO (ID_CONTATO, ID_PESSOA, DT_CONTATO, DS_MOTIVO, ID_TP_CONTATO) values "
        "(1, 10, '2019-03-05', 'Apresentação da proposta', 1)",
        "insert into MOV_CONTATO (ID_CONTATO, ID_PESSOA, DT_CONTATO, DS_MOTIVO, ID_TP_CONTATO) values "
        "(2, 11, '2019-03-06', 'Retorno sobre franquia', 2)",
        "insert into MOV_CONTATO (ID_CONTATO, ID_PESSOA, DT_CONTATO, DS_MOTIVO, ID_TP_CONTATO) values "
        "(3, 12, '2019-03-07', 'Renovação do contrato', 2)",
    };
    // Each literal is converted explicitly as UTF-8 so accented names such as 'Cópias P&B' reach
    // the database as written. Nothing here checks or catches a failing command, so any failure
    // surfaces from Statement at that point in the list.
    for (const char* c : comandos)
        executaSql(tr, QString::fromUtf8(c));
}
