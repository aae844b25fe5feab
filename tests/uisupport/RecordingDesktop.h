#pragma once
// Installed for its lifetime in place of the desktop: records the programs and pages that
// would have been started instead of starting them.
#include "ui/Desktop.h"

#include <QList>

namespace uisupport {

class RecordingDesktop : public ui::Desktop {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };

    RecordingDesktop() { ui::Desktop::setInstance(this); }
    ~RecordingDesktop() override { ui::Desktop::setInstance(nullptr); }

    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        return true;
    }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }

    QList<Start> started;
    QList<QUrl> opened;
};

} // namespace uisupport
