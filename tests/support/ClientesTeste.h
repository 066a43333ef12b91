#pragma once

#include <QStringList>

// Two customers for the tests of machines, price tables and requisitions: customer 1 (Alfa) has an
// installation site (1, "01"), an office that is not one (2, "02") and sector 1; customer 2 (Beta)
// has installation site 3 ("01") and sector 2. A city for the sites.
inline const QStringList& clientesTeste() {
    static const QStringList sql = {
        "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) "
        "values (1, 'Alfa', 'C1', 'Alfa Ltda', 10)",
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) "
        "values (2, 'Beta', 'C2', 'Beta Ltda', 10)",
        "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE, "
        "ST_INSTALA) values (1, 1, 1, '13010000', 'Rua A', '01', 'S')",
        "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE, "
        "ST_INSTALA) values (2, 1, 1, '13010000', 'Rua B', '02', 'N')",
        "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE, "
        "ST_INSTALA) values (3, 2, 1, '13010000', 'Rua C', '01', 'S')",
        "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (1, 1, '001', "
        "'Geral')",
        "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (2, 2, '001', "
        "'Geral')",
    };
    return sql;
}
