#pragma once
// A report component: a design with the datasets, variables, functions and before-print handler
// it runs with. Each PrepareReport lays the pages out anew from the datasets as they are; a long
// preparation shows its progress and can be cancelled. ShowReport opens the preview.
#include "language/TranslatableTexts.h"
#include "reports/engine/Design.h"
#include "reports/engine/Preparer.h"
#include "reports/engine/PreparedReport.h"

#include <QObject>
#include <functional>
#include <map>

namespace reports {

class PreviewWindow;

// How the designer lists a registered function.
struct FunctionInfo {
    QString category{};
    QString declaration{};
    QString description{};
};

class Report : public QObject, public language::TranslatableTexts {
    Q_OBJECT
public:
    explicit Report(QObject *owner = nullptr);

    // The texts of the design's text objects, band by band, for the language definitions.
    int TextCount() const override;
    QString Text(int index) const override;
    void SetText(int index, const QString &text) override;

    engine::Design Design;

    void setDataSet(const QString &name, db::DataSet *dataSet);
    void registerFunction(const QString &name, engine::Preparer::Function function, FunctionInfo info = {});
    // What expressions can name, for the designer.
    const std::map<QString, db::DataSet *> &dataSets() const { return m_dataSets; }
    const std::map<QString, FunctionInfo> &functions() const { return m_functionInfo; }
    std::function<rtl::Variant(const QString &name)> OnGetValue;
    std::function<void(engine::PrintEvent &event)> OnBeforePrint;
    // Called with each preview window before it is shown (the master form's preview hook).
    std::function<void(PreviewWindow &window)> OnPreview;

    // Raises EAbort when the user cancels.
    engine::PreparedReport PrepareReport();
    // One expression's value as the report sees it before its first page (variables, functions,
    // the datasets' current rows).
    rtl::Variant EvaluateExpression(const QString &expression);
    // Prepares the report and shows it in the preview window, modally.
    void ShowReport();

private:
    void configure(engine::Preparer &preparer) const;

    std::map<QString, db::DataSet *> m_dataSets;
    std::map<QString, engine::Preparer::Function> m_functions;
    std::map<QString, FunctionInfo> m_functionInfo;
};

} // namespace reports
