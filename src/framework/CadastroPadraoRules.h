#pragma once

#include <QString>
#include <optional>

#include "dataset/DatasetBase.h"

struct GrantPoints;

// The rules of the registry form base that need no widget: the first query of a form, the record
// toolbar's enabling, and the window geometry kept in the program's settings file.
namespace CadastroPadraoRules {

// The query a registry form opens with. "where" and "order by" are searched in lower case only:
// the forms' statements spell them so.
struct ConsultaInicial {
    QString sql;
    QString mywhere;         // the form's own clause, from "where" on (no order clause)
    QString myorderby;       // from "order by" on
    QString ProcuraRegistro; // the request the form keeps ("column,value"); empty when none
};

// `mostrarTodos` "S" opens with every row, anything else empty, unless a request for one row
// (`procuraPrincipal` from the main window, or the form's own `procuraFormulario`) is pending;
// the request's condition is added. Throws VelmoraError for a request that names no column.
ConsultaInicial RecompoeConsulta(const QString& sql, const QString& mostrarTodos,
                                 const QString& procuraPrincipal, const QString& procuraFormulario);

// "column,value" as the condition "column = value"; the value as a number or a quoted literal, so
// that a request can only ever compare one column with one value.
QString CondicaoProcura(const QString& procura);

// Which record-toolbar buttons a registry form enables for its main dataset.
struct EstadoBotoes {
    std::optional<bool> salvarCancelar; // unset: left as they are (inactive dataset)
    bool navegacao = false;             // Primeiro, Anterior, Seguinte, Último
    bool ordena = false;
    bool excel = false;
    bool incluir = false;
    bool excluir = false;
};
EstadoBotoes EstadoToolbar(DatasetState state, bool temRegistros, const GrantPoints& grants);

// The refusal for a dataset about to enter `state` (Edit or Insert) under these grants; empty when
// allowed.
QString RecusaPermissao(DatasetState state, const GrantPoints& grants);

// Window geometry in the settings file: "top,left,height,width" for the record view ("Ficha"),
// plus ",state" (0 normal, 1 minimised, 2 maximised) for the grid view ("Tabela").
struct Geometria {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    int state = 0;
};
QString TextoGeometria(const Geometria& g, bool comEstado);
// Reads the first `campos` fields (2: top and left, 4: and height and width, 5: and the state); a
// missing or non-numeric one throws ConversionError.
Geometria LeGeometria(const QString& text, int campos);

} // namespace CadastroPadraoRules
