#pragma once
// A private home for a test process: the user's configuration and runtime folders and the suite
// folder all point into one temporary folder (mode 0700, as the launch hand-off requires), so
// tests neither read nor leave settings, saved queries or hand-offs of the real user.
#include <QTemporaryDir>

namespace testsupport {

class PrivateHome {
public:
    PrivateHome();
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

} // namespace testsupport
