/*
 * Exports the form's query to an .xlsx workbook through libxlsxwriter. GeraArquivo counts rows
 * with a copied count query to size the gauge, then prepares the Excel folder and file. It then
 * reads rows from a second copy of the form's statement. For each grid column, a Coluna holds how
 * its cells are written (from tipoCelula), its number format from Planilha's cache, and the widest
 * text seen. Lookup cells get their text from textoLookup, which caches it by key. Column widths
 * are set, and the workbook is written, only when termina runs, on success or on an exception.
 */
#include "framework/SpreadsheetExport.h"

#include "dataset/Dataset.h"
#include "dataset/DisplayFormat.h"
#include "dialogs/Dialogs.h"
#include "framework/Progress.h"
#include "framework/SqlLiteral.h"
#include "framework/VelmoraError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVector>

#include <xlsxwriter.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

namespace {

// Cells hold at most this many characters.
constexpr qsizetype kMaxCellText = 32767;

// Shown both when the file cannot be prepared up front and when closing the workbook fails to
// write it.
QString mensagemCriacao() {
    return QStringLiteral("O sistema não conseguiu criar o Arquivo, verifique se existe o") + u'\n' +
           QStringLiteral("programa Excel instalado nesta máquina.");
}

// A query over `sql` that sees what the form's dataset sees: its transaction, its master and the
// parameter values set on it.
std::unique_ptr<Dataset> copiaConsulta(const Dataset& model, const QString& sql) {
    // The copy runs in the model's transaction and follows its master through the same data
    // source. Only parameters with a non-null value on the model are copied; the others keep what
    // the copy starts with.
    auto copy = std::make_unique<Dataset>(model.transaction(), sql);
    copy->setDataSource(model.dataSource());
    for (const QString& name : copy->paramNames())
        if (!model.param(name).isNull())
            copy->setParam(name, model.param(name));
    return copy;
}

QStringList nomes(const QString& names) {
    // Splits at ";" dropping empty pieces, then trims each one, so "A; B;" gives "A" and "B".
    QStringList out;
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        out << n.trimmed();
    return out;
}

// Filled once per grid column before the rows are read. A lookup column gets keys and leaves
// source null; any other column gets source instead.
struct Coluna {
    SpreadsheetExport::Cell cell = SpreadsheetExport::Cell::Text;
    const Field* form = nullptr;      // the form's field (display format, lookup definition)
    const Field* source = nullptr;    // the export copy's field
    QList<const Field*> keys;         // a lookup column's key fields in the copy
    lxw_format* format = nullptr;     // money columns
    QHash<QString, QString> resolved; // lookup texts by key, read once each
    qsizetype width = 0;              // widest text, for fitting the column
};

class Planilha {
public:
    // workbook_new returns null when the workbook cannot be started; ok() reports that, and the
    // sheet is only added to a real workbook.
    explicit Planilha(const QString& path) : m_book(workbook_new(QFile::encodeName(path).constData())) {
        if (m_book)
            m_sheet = workbook_add_worksheet(m_book, nullptr);
    }
    // A workbook that was never closed is dropped without writing anything.
    ~Planilha() {
        // close() nulls m_book because workbook_close also frees the workbook, so only a workbook
        // that was never closed is freed here.
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Planilha(const Planilha&) = delete;
    Planilha& operator=(const Planilha&) = delete;

    bool ok() const { return m_book && m_sheet; }
    lxw_workbook* book() const { return m_book; }
    lxw_worksheet* sheet() const { return m_sheet; }

    // Writes the file; false when it could not be written.
    bool close() {
        // The pointer is dropped whatever the result, since the workbook is gone after
        // workbook_close either way.
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        return error == LXW_NO_ERROR;
    }

    // Formats are cached by code, so each distinct format is added to the workbook once and shared
    // by every column using it; the workbook owns them.
    lxw_format* numberFormat(const QString& code) {
        auto it = m_formats.find(code);
        if (it != m_formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(m_book);
        format_set_num_format(f, code.toUtf8().constData());
        m_formats.emplace(code, f);
        return f;
    }

private:
    lxw_workbook* m_book;
    lxw_worksheet* m_sheet = nullptr;
    std::map<QString, lxw_format*> m_formats;
};

void escreveTexto(lxw_worksheet* sheet, int row, int col, const QString& text, lxw_format* format = nullptr) {
    // The text is cut to kMaxCellText UTF-16 units before it is converted to UTF-8.
    worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                           text.left(kMaxCellText).toUtf8().constData(), format);
}

// The text of a lookup column for the current row of the copy; empty when the key is empty.
QString textoLookup(Coluna& c) {
    QStringList keys;
    for (const Field* k : c.keys) {
        const QString v = k->asString();
        // Any empty key part leaves the cell blank without a query, and nothing is cached for it.
        if (v.isEmpty())
            return {};
        keys << v;
    }
    // Parts are joined with the 0x1f control character, so ("A","BC") and ("AB","C") give
    // different cache keys as long as no part holds that character.
    const QString cacheKey = keys.join(QChar(0x1f));
    auto it = c.resolved.constFind(cacheKey);
    if (it != c.resolved.constEnd())
        return *it;

    QString text;
    // A lookup dataset that is a Dataset is queried with a statement narrowed to the key; any
    // other dataset is asked through its own lookup method.
    DatasetBase* source = c.form->lookupDataset();
    const QStringList lookupKeys = nomes(c.form->lookupKeyFields());
    if (auto* query = dynamic_cast<Dataset*>(source)) {
        auto q = copiaConsulta(*query, SpreadsheetExport::sqlLookup(query->sql(), c.form->lookupResultField(),
                                                                    lookupKeys, keys));
        q->open();
        // Only the first column of the first row is used. A key with no match stays empty and is
        // cached too, so it is not queried again.
        if (!q->isEmpty())
            text = q->field(0).asString();
    } else if (source) {
        const QVariant v =
            source->lookup(lookupKeys.join(u';'), keys.size() == 1 ? QVariant(keys.first()) : QVariant(keys),
                           c.form->lookupResultField());
        text = v.toString();
    }
    c.resolved.insert(cacheKey, text);
    return text;
}

} // namespace

SpreadsheetExport::SpreadsheetExport(Dataset& dataset, QList<SpreadsheetColumn> columns)
    : m_dataset(dataset), m_columns(std::move(columns)) {}

QString SpreadsheetExport::arquivoSaida(const QString& programFolder, const QString& name) {
    QString file = name;
    // Control characters and the listed characters become "_", e.g. "Clientes/SP" gives
    // "Clientes_SP.xlsx" under the Excel folder.
    for (QChar& ch : file)
        if (ch.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(ch))
            ch = u'_';
    return QDir(QDir(programFolder).filePath(QStringLiteral("Excel")))
        .filePath(file + QStringLiteral(".xlsx"));
}

QString SpreadsheetExport::sqlContagem(const QString& sql) {
    // The matches are case-sensitive and take the first occurrence. For example, "select a from t
    // where x=1 order by a" gives " select count(*) as qtde from t where x=1". With no "from", the
    // whole text follows.
    const qsizetype from = sql.indexOf(QLatin1String("from"));
    const qsizetype start = from < 0 ? 0 : from + 4;
    const qsizetype order = sql.indexOf(QLatin1String("order"));
    const QString part = order < 0 ? sql.mid(start) : sql.mid(start, order - start);
    return QStringLiteral(" select count(*) as qtde from ") + part.trimmed();
}

QString SpreadsheetExport::sqlLookup(const QString& lookupSql, const QString& resultField,
                                     const QStringList& keyFields, const QStringList& keys) {
    const qsizetype from = lookupSql.indexOf(QLatin1String("FROM"), 0, Qt::CaseInsensitive);
    const qsizetype start = from < 0 ? 0 : from + 4;
    // ORDER is searched only after FROM, so an "order" earlier in the select list is not taken as
    // the cut.
    const qsizetype order = lookupSql.indexOf(QLatin1String("ORDER"), start, Qt::CaseInsensitive);
    const QString part = order < 0 ? lookupSql.mid(start) : lookupSql.mid(start, order - start);
    QString sql = QStringLiteral(" select ") + resultField + QStringLiteral(" from ") + part.trimmed();
    // WHERE is tested over the whole lookup statement. For example, "select cod, nome from cli
    // where ativo='S' order by nome", result "nome", key "cod" = "7" gives " select nome from cli
    // where ativo='S' and cod = '7'".
    sql += lookupSql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive) ? QStringLiteral(" and ")
                                                                           : QStringLiteral(" where ");
    for (qsizetype i = 0; i < keyFields.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(" and ");
        // Each key value is quoted through QuotedStr. A key field without a matching value gets
        // the empty literal ''.
        sql += keyFields[i] + QStringLiteral(" = ") + QuotedStr(keys.value(i));
    }
    return sql;
}

SpreadsheetExport::Cell SpreadsheetExport::tipoCelula(const Field* formField, const Field* exportField) {
    // The form's field decides lookup first, because a lookup column has no field in the export
    // copy to take a type from.
    if (formField && formField->kind() == FieldKind::Lookup)
        return Cell::Lookup;
    if (!exportField)
        return Cell::Text;
    switch (exportField->type()) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
    case ColumnType::BigInt:
        return Cell::Integer;
    case ColumnType::Numeric:
        return Cell::Money;
    case ColumnType::Float:
    case ColumnType::Double:
        return Cell::Number;
    case ColumnType::Date:
        return Cell::Date;
    case ColumnType::Timestamp:
        return Cell::DateTime;
    default:
        return Cell::Text;
    }
}

QString SpreadsheetExport::GeraArquivo(const QString& programFolder, const QString& name, Progress& gauge,
                                       const std::function<void(bool)>& aguarde) {
    {
        // Runs in its own scope, so the count query's dataset is released before the export
        // begins.
        auto IBQ_Gen = copiaConsulta(m_dataset, sqlContagem(m_dataset.sql()));
        IBQ_Gen->open();
        iQtdeRegistros = IBQ_Gen->field(0).asInt64();
    }
    // Emptiness is judged on the form's dataset, not on the count just read.
    if (m_dataset.isEmpty()) {
        Dialogs::instance().warning(
            QStringLiteral("Não foi encontrado nenhum registro para geração do arquivo."));
        return {};
    }

    if (aguarde)
        aguarde(true);
    // The range is the count plus 3: step 1 now, step 2 once the file is ready, one advance per
    // row, and termina sets the maximum. It is clamped because the gauge takes an int.
    gauge.setRange(0, static_cast<int>(std::min<qint64>(iQtdeRegistros + 3, INT_MAX)));
    gauge.setValue(1);
    // The gauge and its line go away however the export ends.
    struct Esconde {
        const std::function<void(bool)>& aguarde;
        ~Esconde() {
            if (aguarde)
                aguarde(false);
        }
    } esconde{aguarde};

    const QString folder = QDir(programFolder).filePath(QStringLiteral("Excel"));
    if (!QDir().mkpath(folder))
        throw VelmoraError(QStringLiteral("Não pode ser Criado o Diretório ") +
                           QDir::toNativeSeparators(folder));

    const QString path = arquivoSaida(programFolder, name);
    const QFileInfo old(path);
    // isSymLink is also checked because exists() is false for a dangling link, which would
    // otherwise be left in place.
    if ((old.exists() || old.isSymLink()) && !QFile::remove(path)) {
        Dialogs::instance().warning(QStringLiteral("Não foi possivel deletar o arquivo ") +
                                    QDir::toNativeSeparators(path) + u'\n' +
                                    QStringLiteral("Feche este arquivo caso esteja em uso."));
        return {};
    }

    // libxlsxwriter writes to the path only at close, so the probe below checks now that the path
    // can be opened for writing.
    Planilha planilha(path);
    {
        // The file is written when the workbook closes; make sure now that it can be.
        QFile probe(path);
        // Opening WriteOnly creates or truncates the file; the probe closes it at the end of this
        // scope, and the workbook overwrites it later.
        if (!planilha.ok() || !probe.open(QIODevice::WriteOnly)) {
            Dialogs::instance().warning(mensagemCriacao());
            return {};
        }
    }
    gauge.setValue(2);

    lxw_worksheet* sheet = planilha.sheet();
    // Indexed like m_columns, one Coluna per grid column.
    QVector<Coluna> colunas(m_columns.size());
    // Shared by the normal and exception paths. It sets each width to the widest text plus 2, at
    // most 255, and then writes the file. For example, a title of 7 characters with shorter values
    // gives width 9.
    const auto termina = [&] {
        gauge.setValue(gauge.maximum());
        for (int c = 0; c < colunas.size(); ++c)
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 static_cast<double>(std::min<qsizetype>(colunas[c].width + 2, 255)),
                                 nullptr);
        return planilha.close();
    };

    try {
        lxw_format* bold = workbook_add_format(planilha.book());
        format_set_bold(bold);
        for (int c = 0; c < m_columns.size(); ++c) {
            escreveTexto(sheet, 0, c, m_columns[c].title, bold);
            // Bold text runs a little wider.
            colunas[c].width = m_columns[c].title.size() + m_columns[c].title.size() / 8;
        }

        // The rows come from this copy, so the form's dataset keeps its current record.
        auto IBQ_Padrao = copiaConsulta(m_dataset, m_dataset.sql());
        IBQ_Padrao->open();
        for (int c = 0; c < m_columns.size(); ++c) {
            Coluna& col = colunas[c];
            col.form = m_dataset.findField(m_columns[c].fieldName);
            if (col.form && col.form->kind() == FieldKind::Lookup) {
                // A lookup column binds its key fields in the copy by name, since the copy has no
                // column for the lookup itself.
                for (const QString& k : nomes(col.form->keyFields()))
                    col.keys << &IBQ_Padrao->fieldByName(k);
            } else {
                col.source = &IBQ_Padrao->fieldByName(m_columns[c].fieldName);
            }
            col.cell = tipoCelula(col.form, col.source);
            // Display formats and the file's number formats share one notation ("," groups, "."
            // separates decimals); the spreadsheet shows them with the desktop's separators.
            if ((col.cell == Cell::Money || col.cell == Cell::Number) && col.form &&
                !col.form->displayFormat().isEmpty())
                col.format = planilha.numberFormat(col.form->displayFormat());
            else if (col.cell == Cell::Date)
                col.format = planilha.numberFormat(QStringLiteral("dd/mm/yyyy"));
            else if (col.cell == Cell::DateTime)
                col.format = planilha.numberFormat(QStringLiteral("dd/mm/yyyy hh:mm"));
        }

        int row = 1;
        // Data starts at row 1, below the titles; the row number advances with the cursor.
        for (IBQ_Padrao->first(); !IBQ_Padrao->eof(); IBQ_Padrao->next(), ++row) {
            for (int c = 0; c < colunas.size(); ++c) {
                Coluna& col = colunas[c];
                QString shown;
                switch (col.cell) {
                case Cell::Lookup:
                    shown = textoLookup(col);
                    // An empty lookup text leaves the cell unwritten instead of writing an empty
                    // string.
                    if (!shown.isEmpty())
                        escreveTexto(sheet, row, c, shown);
                    break;
                case Cell::Integer: {
                    const qint64 v = col.source->asInt64();
                    worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(c),
                                           static_cast<double>(v), nullptr);
                    shown = QString::number(v);
                    break;
                }
                case Cell::Money: {
                    const Decimal v = col.source->asDecimal();
                    worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(c),
                                           v.toDouble(), col.format);
                    // The formatted text is used only to measure the column width; the cell itself
                    // holds the number.
                    shown = col.form ? displayformat::formatNumber(v, col.form->displayFormat())
                                     : displayformat::plainNumber(v);
                    break;
                }
                case Cell::Number: {
                    // Null floating, date and date-time values leave the cell blank and do not
                    // widen the column.
                    if (col.source->isNull())
                        break;
                    const double v = col.source->value().toDouble();
                    worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(c), v,
                                           col.format);
                    shown = col.source->asString();
                    break;
                }
                case Cell::Date:
                case Cell::DateTime: {
                    if (col.source->isNull())
                        break;
                    const QDateTime dt = col.cell == Cell::Date
                                             ? QDateTime(col.source->value().toDate(), QTime(0, 0))
                                             : col.source->value().toDateTime();
                    if (!dt.isValid())
                        break;
                    lxw_datetime when{dt.date().year(),   dt.date().month(),
                                      dt.date().day(),    dt.time().hour(),
                                      dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
                    worksheet_write_datetime(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(c),
                                             &when, col.format);
                    // A placeholder of the shown pattern's length, 10 or 16 characters, only feeds
                    // the width.
                    shown = col.cell == Cell::Date ? QStringLiteral("00/00/0000")
                                                   : QStringLiteral("00/00/0000 00:00");
                    break;
                }
                case Cell::Text:
                    shown = col.source->asString();
                    if (!shown.isEmpty())
                        escreveTexto(sheet, row, c, shown);
                    break;
                }
                // Each cell's text counts at most 255 characters toward the column width.
                col.width = std::max(col.width, std::min<qsizetype>(shown.size(), 255));
            }
            gauge.advance();
        }
    } catch (...) {
        // The rows written so far are saved and the gauge is filled before the error propagates.
        // The close result is not checked on this path.
        termina();
        throw;
    }
    // A failed write shows the creation message and returns no path; Esconde still hides the
    // gauge.
    if (!termina()) {
        Dialogs::instance().warning(mensagemCriacao());
        return {};
    }
    return path;
}
