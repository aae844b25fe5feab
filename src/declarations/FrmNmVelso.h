#pragma once
// The module's window: the master form on the declarations table, with the record panel of a
// declaration, its employee lookup (the employee is chosen only on a new row) and the related
// programs linked from the employee labels.
#include "framework/FrmFormaMaestro.h"

#include <QStringList>

class QGroupBox;
class QLabel;

namespace controls {
class TKInfoAyuda;
class TKsFecha;
}
namespace lookup {
class TKPField;
}
namespace ui {
class DBEdit;
class DBRadioGroup;
class SpeedButton;
}

namespace declarations {

class TDtmNmVelso;

class TFrmNmVelso : public framework::TfrmFormaMaestro {
    Q_OBJECT
public:
    // Builds the window on the data module's declarations; FormCreate() then runs the start-up.
    explicit TFrmNmVelso(TDtmNmVelso *dataModule, QWidget *parent = nullptr);

    // The program code, the master start-up and the module's part of the company change.
    // Raises as the master start-up does; false when access was refused.
    bool FormCreate();

    TDtmNmVelso *DtmNmVelso() const { return fDtm; }
    QString gStNmbProg;
    // The user code the data module and the report stamp.
    static QString CodiUsua();

    // The lookup's statement for the company, line by line as the selection window sends it.
    static QStringList SqlEmpleados(int company);

    // --- record panel (objectName = member name)
    QGroupBox *GrbDatosEmpleado = nullptr;
    QLabel *LblNroCont = nullptr;
    QLabel *LblCodEmpl = nullptr;
    QLabel *LblNomEmpl = nullptr;
    QLabel *LblCodCarg = nullptr;
    ui::DBEdit *DBEdtNroCont = nullptr;
    ui::DBEdit *DBEdtCodEmpl = nullptr;
    ui::DBEdit *DBEdtNmbEmpl = nullptr;
    ui::DBEdit *DBEdtApeEmpl = nullptr;
    ui::DBEdit *DBEdtCodCarg = nullptr;
    ui::DBEdit *DBEdtNmbCarg = nullptr;
    lookup::TKPField *KPFieldCodEmpl = nullptr;
    ui::DBRadioGroup *DBRdgOpoEntr = nullptr;
    ui::DBRadioGroup *DBRdgEstDDJJ = nullptr;
    ui::DBRadioGroup *DBRdgCGREntr = nullptr;
    // Date fields by field name: the edit box and its calendar button.
    ui::DBEdit *EditFecha(const QString &fieldName) const;
    controls::TKsFecha *BotonFecha(const QString &fieldName) const;

    controls::TKInfoAyuda *KInfoAyuda = nullptr;
    // Toolbar: only the declarations with a deadline overdue or due soon (a toggle), and the
    // summary of the company's deadlines.
    ui::SpeedButton *deadlineToggle = nullptr;
    ui::SpeedButton *deadlineSummaryButton = nullptr;

    // --- handlers
    void dtsFrmStateChange();
    void KPFieldCodEmplClick();
    void DBRdgOpoEntrChange();
    void DBRdgEstDDJJChange();
    void DBRdgCGREntrChange();
    // The print entries: the paper setup from "Preparar Página ...", the report's preview from
    // every other one.
    void BtnReporteClick(QObject *sender);
    void toggleDeadlines();
    void showDeadlineSummary();

private:
    void buildPanel();
    void buildDeadlineButtons();
    QWidget *buildEmployeeGroup();
    QWidget *buildRadioGroups();
    QWidget *buildDates();
    QWidget *dateRow(const QString &caption, const char *field);
    void configureGrid();
    void sizeColumns();
    void writeRadioValue(ui::DBRadioGroup &group);
    // What the module adds to the master's company change: the report header, the related
    // programs, the notices' program code and the company's country.
    void cambioEmpresaModulo();
    void linkRelatedPrograms();
    bool editing() const;
    bool inserting() const;

    TDtmNmVelso *fDtm;
    QList<ui::DBEdit *> fDateEdits;
    QList<controls::TKsFecha *> fDateButtons;
    std::function<void(db::DataSource &)> fStateChangeAnt;
};

// Creates the module window on the application's data module, owned by owner (the
// application object), and runs its start-up.
QWidget *CreateFrmNmVelso(QObject *owner);

} // namespace declarations
