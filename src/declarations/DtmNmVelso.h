#pragma once
// The data module of the sworn asset declarations: the declaration table with its rules (contract
// fill-in, names, deadline dates on the company's calendar, audit stamps), the auxiliary datasets
// behind them and the deadline notices.
#include "DeclarationKey.h"

#include "rpc/Answers.h"
#include "rtl/NoticeText.h"
#include "rtl/Variant.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <future>

namespace db {
class DataSet;
class Field;
}
namespace reports {
class Report;
}
namespace data {
class SClientDataSet;
class SDCOMConnection;
}

namespace declarations {

class TDtmNmVelso : public QObject {
    Q_OBJECT
public:
    explicit TDtmNmVelso(QObject *owner = nullptr);
    ~TDtmNmVelso() override;

    // Every dataset of the module goes through the window's connection.
    void setRemoteServer(data::SDCOMConnection *connection);
    // The company list (the master form's CdsGnEmpre) that names the row's company.
    void setCompanyList(db::DataSet *companies);
    // Program code the notice templates are kept under; "KNmVelso" until the window sets it.
    const QString &programCode() const { return fStCodProg; }
    void setProgramCode(const QString &code) { fStCodProg = code; }

    // The n-th working day after fechaInicio on the row's calendar, looked for up to one month
    // after it; the last one found when there are fewer, the zero date when there is none.
    rtl::DateTime HallarDiaHabil(int n, rtl::DateTime fechaInicio);
    // Mails the notice of type tipoCorreo for the current declaration, when the company has a
    // template for it.
    void EnviarAvisos(const QString &tipoCorreo);

    // Narrows QryNmVelso to the declarations with a deadline overdue or due soon, by the statuses
    // the server gave when they were read, or shows them all again.
    void showOnlyPressing(bool on);
    bool showsOnlyPressing() const;

    data::SClientDataSet *QryNmVelso;
    data::SClientDataSet *QryBiEmple;
    data::SClientDataSet *QryNmContr;
    data::SClientDataSet *QryGnCalen;
    data::SClientDataSet *QryGnInfno;
    data::SClientDataSet *QryGnCorno;
    data::SClientDataSet *QryCorreo;
    data::SClientDataSet *QryGnEmpre;
    data::SClientDataSet *QryGnEmpre2;
    // The declaration report on QryNmVelso and QryGnEmpre2.
    reports::Report *frxRNmVelso;

    // The human-resources dates when the current edit began, and whether the last post inserted.
    rtl::DateTime gDtFivOdjj;
    rtl::DateTime gDtFlvOdjj;
    bool gBoInsercion = false;

private:
    db::Field *field(const char *name) const;
    void attachRules();
    void checkEmployee(const db::Field &employee);
    void employeeEntered();
    void setWorkingDay(const char *field, int n, const char *from);
    void calcFields();
    // Declaration key -> the statuses of its presentation and its delivery.
    using Deadlines = QHash<DeclarationKey, std::pair<QString, QString>>;
    static Deadlines readDeadlines(rpc::OpenRows rows);
    void loadDeadlines();
    const Deadlines &deadlines();
    DeclarationKey declarationKey() const;
    void beforeEdit();
    void beforePost();
    void afterPost();
    bool noticeDue() const;
    QList<rtl::NoticePlaceholder> noticePlaceholders() const;
    rtl::Variant callServer(const QString &method, rtl::VariantList &args) const;

    QString fStCodProg;
    // The server's deadline statuses of the company's declarations, read beside the declarations.
    std::future<Deadlines> m_pendingDeadlines;
    Deadlines m_deadlines;
    // Employee and contract -> the employee's details the rows show, read at their first showing.
    QHash<QString, rtl::VariantList> m_employees;
};

// Creates the data module, owned by owner (the application object), for the module's load call.
TDtmNmVelso *CreateDtmNmVelso(QObject *owner);

} // namespace declarations
