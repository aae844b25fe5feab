#pragma once
// The report engine's plug-in of server queries: it holds the application-server connection that
// a report's server queries use when they name none of their own. The newest plug-in is the
// current one; when it goes, the newest of those left is current again.
#include <QObject>

namespace data {
class SDCOMConnection;
}

namespace reports {

class TDwFrxDBComponents : public QObject {
    Q_OBJECT
public:
    explicit TDwFrxDBComponents(QObject *owner = nullptr);
    ~TDwFrxDBComponents() override;

    static QString Description() { return QStringLiteral("Zubrit FrxDBComponents"); }
    // The current plug-in, null when there is none.
    static TDwFrxDBComponents *Current();
    // The current plug-in's default connection, null without either.
    static data::SDCOMConnection *CurrentDatabase();

    data::SDCOMConnection *DefaultDatabase() const { return FDefaultDatabase; }
    void setDefaultDatabase(data::SDCOMConnection *connection) { FDefaultDatabase = connection; }

private:
    data::SDCOMConnection *FDefaultDatabase = nullptr;
};

} // namespace reports
