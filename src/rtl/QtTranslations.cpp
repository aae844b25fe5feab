#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace rtl {

bool InstallQtSpanish()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) return false;
    // Found by name: the host and the module each link their own copy of this code.
    const QString name = QStringLiteral("PravelQtSpanish");
    if (app->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly)) return true;
    auto *translator = new QTranslator(app);
    translator->setObjectName(name);
    if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace rtl
