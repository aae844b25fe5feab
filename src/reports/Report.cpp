/*
 * Turns a design into pages. Each run builds a fresh engine::Preparer from the design, hands it
 * the registered datasets, functions and handlers through configure, and lets it evaluate or
 * prepare. Nothing prepared is kept here, so changes to the design or the registrations count from
 * the next run; the preview comes back through the same path when its page setup changes.
 */
#include "Report.h"

#include "DwFrxDataSet.h"
#include "PreviewWindow.h"

#include "data/SClientDataSet.h"

#include "rtl/Exception.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace reports {

Report::Report(QObject *owner) : QObject(owner) {}

namespace {
// The text and system text objects of the design, band by band (const or not, as the design is).
template <typename DesignT>
auto textObjectsOf(DesignT &design)
{
    // An index holds only until objects are added or removed: with a Text and a Line in band 0 and
    // a SystemText in band 1, index 1 is the SystemText. A const design gives pointers to const.
    QList<decltype(&design.bands[0].objects[0])> texts;
    for (auto &band : design.bands)
        for (auto &object : band.objects)
            if (object.kind == engine::ObjectKind::Text || object.kind == engine::ObjectKind::SystemText) texts.append(&object);
    return texts;
}
} // namespace

int Report::TextCount() const { return int(textObjectsOf(Design).size()); }

QString Report::Text(int index) const { return textObjectsOf(Design).at(index)->text; }

void Report::SetText(int index, const QString &text) { textObjectsOf(Design).at(index)->text = text; }

// Keeps the bare pointer without owning it, so the dataset must outlive its use by the report.
void Report::setDataSet(const QString &name, db::DataSet *dataSet) { m_dataSets[name] = dataSet; }

void Report::registerFunction(const QString &name, engine::Preparer::Function function, FunctionInfo info)
{
    m_functions[name] = std::move(function);
    m_functionInfo[name] = std::move(info);
}

void Report::configure(engine::Preparer &preparer) const
{
    for (const auto &[name, dataSet] : m_dataSets) preparer.setDataSet(name, dataSet);
    for (const auto &[name, function] : m_functions) preparer.registerFunction(name, function);
    preparer.OnGetValue = OnGetValue;
    preparer.OnBeforePrint = OnBeforePrint;
}

rtl::Variant Report::EvaluateExpression(const QString &expression)
{
    // Unlike PrepareReport, this does not open the design's server queries.
    engine::Preparer preparer(Design);
    configure(preparer);
    return preparer.evaluateExpression(expression);
}

engine::PreparedReport Report::PrepareReport()
{
    engine::Preparer preparer(Design);
    configure(preparer);
    // The design's own server queries run first, their parameters taken from the report; a
    // dataset the caller gave under a query's name stands in for it.
    std::vector<std::unique_ptr<TDwFrxDataSet>> queries;
    for (const engine::ServerQuery &query : Design.serverQueries) {
        // A name bound to null does not count as given, so the design's query still runs.
        const auto given = std::find_if(m_dataSets.begin(), m_dataSets.end(), [&query](const auto &entry) {
            return entry.second && entry.first.compare(query.name, Qt::CaseInsensitive) == 0;
        });
        if (given != m_dataSets.end()) continue;
        // The preparer gets a bare pointer, so queries owns these datasets until prepare returns.
        // Each is set before the next one opens, so later parameters are evaluated with it in
        // place.
        queries.push_back(std::make_unique<TDwFrxDataSet>(query));
        queries.back()->Open([&preparer](const QString &expression) { return preparer.evaluateExpression(expression); });
        preparer.setDataSet(query.name, &queries.back()->DataSet());
    }
    // The progress window appears only when preparing takes a while; its button cancels.
    QProgressDialog progress(QStringLiteral("Preparando el reporte..."), QStringLiteral("&Cancelar"), 0, 0,
                             QApplication::activeWindow());
    progress.setWindowTitle(ui::Dialogs::applicationTitle());
    progress.setWindowModality(Qt::WindowModal);
    // Keeps Qt's own timer from showing the dialog; the 700 ms test in OnProgress decides instead.
    progress.setMinimumDuration(std::numeric_limits<int>::max());
    QElapsedTimer clock;
    clock.start();
    preparer.OnProgress = [&](int pages) {
        if (!progress.isVisible() && clock.elapsed() > 700) progress.show();
        if (progress.isVisible()) {
            progress.setLabelText(QStringLiteral("Preparando la página %1...").arg(pages + 1));
            // Lets the click on the cancel button arrive while prepare keeps this thread busy.
            QCoreApplication::processEvents();
        }
        return !progress.wasCanceled();
    };
    return preparer.prepare();
}

void Report::ShowReport()
{
    PreviewWindow window(PrepareReport());
    // The new page setup stays in Design, so later preparations use it too.
    window.OnPageSetup = [this](const engine::PageSetup &page) {
        Design.page = page;
        return PrepareReport();
    };
    if (OnPreview) OnPreview(window);
    ui::Dialogs::instance().runModal(window);
}

} // namespace reports
