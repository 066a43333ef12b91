-- Velmora database schema (placeholder until the full register is written).
CREATE TABLE CAD_PESSOA (
    ID_PESSOA INTEGER NOT NULL PRIMARY KEY,
    NM_PESQUISA VARCHAR(40) NOT NULL
);
