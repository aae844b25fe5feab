#pragma once
// Opens the target of an information link with a condition: a program of the suite (brought
// up to date first when asked) or a web page, which gets the launch hand-off of the suite.
#include <QString>
#include <memory>

namespace db {
class DataSet;
}
namespace rtl {
class DynamicLibrary;
}

namespace controls {

class LinkOpener {
public:
    explicit LinkOpener(bool updatePrograms);
    ~LinkOpener();

    // DATASET (may be null) gives the company code of web links through its COD_EMPR.
    void open(const QString &target, const QString &condition, const db::DataSet *dataSet);

private:
    void openProgram(const QString &target, const QString &condition);
    void openWeb(const QString &target, const QString &condition, const db::DataSet *dataSet);
    void updateProgram(const QString &server, const QString &program, const QString &path);

    bool m_updatePrograms;
    std::unique_ptr<rtl::DynamicLibrary> m_updateLibrary; // loaded once, kept while the opener lives
};

} // namespace controls
