/*
 * Checks values typed into dataset fields against the lists of their lookup fields.
 * Conectar_Eventos gives each validating lookup a slot, stores the slot number as the tag of its
 * first destination field and installs ValidarValor there, keeping the field's former handlers in
 * the lookup. When a value is checked, ValidarValor goes from the tag to the lookup, adds a
 * condition to its SQL and runs it on the shared validation query. A value that is found fills
 * LookUpValue and goes on to the kept handlers; one that is not found aborts. setValidationQuery
 * must have supplied a dataset before the first check.
 */
#include "KPField.h"

#include "WhereOfLines.h"

#include "data/SClientDataSet.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/SqlTokenizer.h"
#include "ui/Dialogs.h"
#include "ui/Resource.h"
#include "ui/Tag.h"

#include <QPointer>
#include <array>

// Resources of a static library are registered by hand; the macro may not sit in a namespace.
static void registerLookupPictures() { Q_INIT_RESOURCE(lookup); }

namespace lookup {

namespace {

// One element more than the limit, so that slots 1 to 30 index directly. Slot 0 stays unused,
// because tag 0 means a field that is not connected.
std::array<QPointer<TKPField>, kMaxLupas + 1> gArLupas;
qint16 gSmCantLupas = 0;
QPointer<data::SClientDataSet> gQryValidacion;

void errorBox(const QString &text)
{
    ui::Dialogs::instance().MessageDlg(text, ui::mtError, ui::mbOK);
}

QString configError(const TKPField &lupa)
{
    return " Error en parametrización de componente [" + lupa.objectName() + "] ";
}

db::Field *destinationField(const TKPField &lupa)
{
    // Only the first entry of Destino is validated; the result is null without a dataset or when
    // that field does not exist.
    return lupa.DataSet ? lupa.DataSet->FindField(lupa.Destino.value(0).trimmed()) : nullptr;
}

// The value as an SQL literal: texts and dates quoted, numbers bare, anything else quoted.
QString literal(const QString &value, db::FieldType type)
{
    // The text 25 stays 25 for a numeric field and becomes '25' for a text field. A value such as
    // abc is quoted even for a numeric field.
    const bool quoted = db::IsTextType(type) || db::IsDateTimeType(type) || !rtl::IsSqlNumber(value);
    return quoted ? rtl::SqlQuoted(value) : value;
}

void addCondition(QStringList &sql, const QString &condition)
{
    const WhereOfLines where = FindWhere(sql);
    // The 5 is the length of WHERE: the condition goes right behind the word and ahead of the
    // existing ones. Apart from spacing, "WHERE A = 1" with "B = 2" becomes "WHERE B = 2 and A =
    // 1".
    if (where.line >= 0)
        sql[where.line].insert(where.column + 5, condition + " and ");
    else
        sql << "WHERE " + condition;
}

void runSavedHandlers(TKPField &lupa, db::Field &field)
{
    // Validation runs before the change handler, so an exception from it keeps the change from
    // being announced.
    if (lupa.FOnValidate)
        lupa.FOnValidate(field);
    if (lupa.FOnChange)
        lupa.FOnChange(field);
}

} // namespace

TKPField::TKPField(QWidget *owner) : ui::SpeedButton(owner)
{
    // The static runs the registration once, at the first lookup field, and before the glyph below
    // is loaded from those resources.
    static const bool registered = (registerLookupPictures(), true);
    Q_UNUSED(registered);
    setFlat(true);
    setNumGlyphs(2);
    setGlyph(ui::resourcePixmap(QStringLiteral("KPFIELD"), QSize(48, 21)));
    setMinimumSize(24, 21);
    resize(24, 21);
}

void TKPField::Inicializar()
{
    // Empties the lists only; the dataset, server, names and handlers keep their values.
    SQL.clear();
    Valores.clear();
    Variables.clear();
    Destino.clear();
    Titulos.clear();
}

// The first flaw of the description, in the order they are checked; empty when there is none.
static QString parameterFailure(const TKPField &k)
{
    const QString name = k.objectName();
    if (k.DataBaseName.trimmed().isEmpty())
        return " Error pendiente definir nombre de base de datos en [" + name + "]";
    // Has to precede the loop over Destino, which uses the dataset.
    if (!k.DataSet)
        return " Error pendiente definir query destino en [" + name + "]";
    if (k.Variables.size() != k.Destino.size())
        return configError(k) + "número de campos en variables y destino deben ser iguales ";
    if (k.Variables.isEmpty())
        return configError(k) + "campos en variables y destino no definidos ";
    // After this check destinationField cannot return null, and Conectar_Eventos relies on that.
    for (const QString &line : k.Destino)
        if (!k.DataSet->FindField(line.trimmed()))
            return configError(k) + "\r" + " el campo [" + line.trimmed() + "] no fue encontrado en query ["
                + k.DataSet->objectName() + "]";
    // ValidarValor adds the dot between alias and column itself.
    if (k.AliasField.trimmed().contains(QLatin1Char('.')))
        return configError(k) + "\r" + " caracter [.] no valido en propiedad [AliasName] ";
    return {};
}

bool TKPField::ValidarParametros()
{
    const QString failure = parameterFailure(*this);
    if (failure.isEmpty())
        return true;
    errorBox(failure);
    return false;
}

void TKPField::Conectar_Eventos()
{
    // Each call numbers the slots again from 1, so lookups of windows created since the last call
    // are included.
    gArLupas.fill(nullptr);
    gSmCantLupas = 0;
    for (QObject *window : rtl::Application::instance().Components()) {
        for (TKPField *lupa : window->findChildren<TKPField *>()) {
            if (!lupa->Validate)
                continue;
            // A lookup field that is not described completely is never connected.
            if (!lupa->ValidarParametros()) {
                // The loop goes on after asking the application to end, so that further flawed
                // lookups are reported too.
                rtl::Application::instance().Terminate();
                continue;
            }
            if (++gSmCantLupas > kMaxLupas) {
                errorBox(QStringLiteral(" Error se ha superado el máximo número ") + "\r"
                         + " de componentes lupa por aplicación [" + QString::number(kMaxLupas) + "]");
                rtl::Application::instance().Terminate();
                continue;
            }
            db::Field *field = destinationField(*lupa);
            // Connected before: the field's own handlers are already kept, and keeping the
            // validation handler itself would make it call itself.
            const auto installed = field->OnValidate.target<void (*)(db::Field &)>();
            if (!installed || *installed != &ValidarValor) {
                lupa->FOnValidate = field->OnValidate;
                lupa->FOnChange = field->OnChange;
            }
            ui::setTag(field, gSmCantLupas);
            // runSavedHandlers calls the kept change handler after the check; left here as well,
            // it could run twice for one change.
            field->OnChange = nullptr;
            field->OnValidate = ValidarValor;
            gArLupas[size_t(gSmCantLupas)] = lupa;
        }
    }
}

TKPField *Lupa(int slot)
{
    return slot >= 1 && slot <= kMaxLupas ? gArLupas[size_t(slot)].data() : nullptr;
}

int LupasCount()
{
    return gSmCantLupas;
}

void setValidationQuery(data::SClientDataSet *query)
{
    gQryValidacion = query;
}

data::SClientDataSet *ValidationQuery()
{
    return gQryValidacion;
}

void AsignarLookUpValue(TKPField &lupa, const db::DataSet &list)
{
    if (lupa.LookUpField.trimmed().isEmpty()) {
        lupa.LookUpValue.clear();
        return;
    }
    // When the column is missing, LookUpValue keeps its earlier content.
    if (const db::Field *column = list.FindField(lupa.LookUpField.trimmed()))
        lupa.LookUpValue = column->AsString();
    else
        errorBox(" Error de parametrización de componente [" + lupa.objectName() + "] campo LookUpField ["
                 + lupa.LookUpField + "] no encontrado en query de consulta ");
}

void ValidarValor(db::Field &field)
{
    const int tag = ui::Tag(&field);
    // Tag 3 and tag 1003 both lead to slot 3; the second marks a value just taken from the list,
    // which needs no query.
    TKPField *lupa = Lupa(tag >= 1000 ? tag - 1000 : tag);
    if (!lupa)
        return;
    if (tag >= 1000)
        return runSavedHandlers(*lupa, field);
    // An empty field is accepted without asking the server.
    if (field.IsNull()) {
        lupa->LookUpValue.clear();
        return runSavedHandlers(*lupa, field);
    }
    // Runs before the condition is added, because the condition is written into the SQL that this
    // handler leaves.
    if (lupa->AssignSQL)
        lupa->AssignSQL(lupa);

    const QString alias = lupa->AliasField.trimmed();
    const db::Field *destination = destinationField(*lupa);
    // With alias E, variable COD and the number 25 this gives " E.COD = 25 ".
    const QString condition = " " + (alias.isEmpty() ? QString() : alias + ".") + lupa->Variables.value(0).trimmed()
        + " = " + literal(field.AsString(), destination ? destination->DataType() : db::ftString) + " ";
    addCondition(lupa->SQL, condition);

    data::SClientDataSet *query = gQryValidacion;
    if (!query)
        throw rtl::Exception(QStringLiteral("No se ha definido la consulta de validación"));
    // Closes the query on every way out, including the exception raised by Abort.
    struct Closer {
        data::SClientDataSet *query;
        ~Closer() { query->Close(); }
    } closer{query};
    query->Close();
    query->setCommandText(lupa->SQL.join(QLatin1Char('\n')));
    query->Open();
    query->First();
    if (query->IsEmpty()) {
        errorBox(" Valor para campo [" + field.DisplayLabel() + "] no valido ");
        // Without AbortOnError the rejected value is removed before the abort; with it the field
        // is left as it is.
        if (!lupa->AbortOnError)
            field.Clear();
        rtl::Abort();
    }
    AsignarLookUpValue(*lupa, *query);
    runSavedHandlers(*lupa, field);
}

} // namespace lookup
