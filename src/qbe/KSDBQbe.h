#pragma once
// The query-by-example button: bound to a client dataset, it offers the dataset's columns in the
// example dialog and re-opens the dataset with the conditions the user gave, restricted to the
// company and, on request, joined to the contract and personal-data tables.
#include "ExampleRow.h"
#include "Filters.h"
#include "FromPart.h"

#include "ui/SpeedButton.h"

#include <functional>

class QDialog;

namespace db {
class ClientDataSet;
}

namespace qbe {

class TKSDBQbe : public ui::SpeedButton {
    Q_OBJECT
public:
    explicit TKSDBQbe(QWidget *owner = nullptr);

    db::ClientDataSet *Dataset() const { return m_dataset; }
    void setDataset(db::ClientDataSet *dataset) { m_dataset = dataset; }
    bool PermiteFiltro = false;
    QString FormatoFecha;
    bool Refrescar = false;
    bool Restingir = false;
    bool PregTodo = false;
    bool SQLUpperCase = false; // read by the master form's filters
    const QStringList &ExcluirCampos() const { return FCamposExcluir; }
    void setExcluirCampos(const QStringList &lines) { FCamposExcluir = lines; }
    std::function<void()> OnSetupParametros;
    // Called with the query dialog once it is built, before it is shown (the window translates it).
    std::function<void(QDialog &dialog)> OnDialogCreated;

    // Kept from one query to the next.
    QString FCodEmpr;       // blank or "0": all companies
    QString FStTabla;
    FilterState FFiltros;   // the contract and personal-data switches, states and values
    QString FMensajeError;

    void Inicializar(bool auditor);
    void Click() override;
    void Kquery(const QString &pStConsulta);
    void KqueryJoin(const QString &pStConsulta);

    // What the last analysis and row building found (read by the dialog and the tests).
    const FromPart &From() const { return m_from; }
    const ExampleRows &Campos() const { return gArCampos; }
    const QString &SQLOrig() const { return FSQLOrig; }
    QString gStDriver;

    void AnalizarFrom();
    void ArmarCampos();

private:
    int tag() const;
    void open(const QString &commandText);

    db::ClientDataSet *m_dataset = nullptr;
    QString FSQLOrig;
    ExampleRows gArCampos;
    QStringList FCamposExcluir;
    FromPart m_from;
    bool FAuditor = false;
    bool FInicializo = false;
};

} // namespace qbe
