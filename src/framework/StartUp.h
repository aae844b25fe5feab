#pragma once
// The master form's start-up: session, connection and login, launch hand-off, access, rights,
// the company list and what the window shows about the server.
#include "RightsFlags.h"

#include "rtl/Variant.h"

#include <QString>

namespace controls {
class TKNavegador;
}

namespace framework {

class TfrmFormaMaestro;

class StartUp {
public:
    explicit StartUp(TfrmFormaMaestro &window);

    // Runs once. Connection, login, hand-off and rights failures raise; false when access was
    // refused (the box was shown and the application told to terminate).
    bool run();
    bool started() const { return m_started; }
    // Rights of gStDerechos on navigators, menus, buttons and datasets; kept in gStPermisos.
    void applyRights();
    const Rights &rights() const { return m_rights; }

private:
    void prepareComponents();
    void readSession();
    void hookEvents();
    rtl::VariantList logIn();
    void consumeMenuHandOff(int loginCode);
    bool checkAccess(const rtl::VariantList &result);
    void applyNavigatorRights(controls::TKNavegador &navigator, bool isMain);
    void handOutSession();
    void fillCompanies(const rtl::VariantList &result);
    void applyDateFormat(const rtl::VariantList &result);
    void buildColumnMenu();
    void selectColumn(const QString &caption);
    void keepLoginResults(const rtl::VariantList &result);
    void showEngine(const rtl::VariantList &result);
    void translateWindow();

    TfrmFormaMaestro &m_window;
    Rights m_rights;
    bool m_started = false;
};

} // namespace framework
