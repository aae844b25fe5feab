/*
 * Replaces the texts of the components under a window or data module with translations, working in
 * up to three passes. The first looks up the texts on show, the second looks up dataset field
 * names, and the third looks up labels registered for individual controls. Later passes write over
 * field labels set by earlier ones, so their order decides which translation stays. The
 * dictionaries are parsed from the stored document on the first translation that finds one, then
 * reused.
 */
#include "KLngDefi.h"

#include "ComponentTexts.h"
#include "TranslatableTexts.h"
#include "db/DataSet.h"
#include "db/Field.h"

#include <QPointer>
#include <exception>
#include <optional>

namespace language {

namespace {

// The components a window or data module owns, held weakly: translating a component may replace
// the parts it is made of.
QList<QPointer<QObject>> componentsOf(QObject *owner)
{
    // findChildren searches recursively by default, so indirect descendants are included, while
    // the owner itself is not.
    QList<QPointer<QObject>> components;
    for (QObject *component : owner->findChildren<QObject *>()) components.append(component);
    return components;
}

const TKLanguage *lookUp(const TranslationDictionary &dictionary, const QString &text)
{
    // The returned pointer refers into the dictionary and stays valid only while that dictionary
    // is unchanged.
    const auto found = dictionary.constFind(TranslationKey(text));
    return found == dictionary.constEnd() ? nullptr : &*found;
}

// The working values of one pass: the label and the item list of the component being translated.
struct Working {
    QString label;
    std::optional<QStringList> items;
};

void translateText(const std::optional<TextProperty> &property, const TranslationDictionary &dictionary, QChar kind,
                   Working &working)
{
    if (!property) return;
    if (kind == u'T') working.label = property->get().trimmed();
    if (working.label.isEmpty()) return;
    if (const TKLanguage *translation = lookUp(dictionary, working.label)) {
        property->set(translation->TRA_DUCC);
        // Clearing the label uses it up: the hint takes it only on a component that has no
        // caption.
        if (kind == u'E') working.label.clear();
    }
}

void translateItems(QObject *component, const TranslationDictionary &dictionary, QChar kind, Working &working)
{
    const std::optional<ItemsProperty> property = ItemsOf(component);
    if (!property) return;
    try {
        if (kind == u'T') working.items = property->get();
        if (!working.items) return;
        // Setting new items may move the selection, so the index is kept here and put back
        // afterwards; -1 stands for a list that reports no index.
        const int selected = property->index ? property->index() : -1;
        QStringList items = property->get();
        // The registered list can differ in length from the one on show: with 3 registered and 5
        // shown, entries 0 to 2 are looked up, while 3 and 4 are written back unchanged.
        for (int i = 0; i < std::min(working.items->size(), items.size()); ++i)
            if (const TKLanguage *translation = lookUp(dictionary, working.items->at(i))) items[i] = translation->TRA_DUCC;
        property->set(items);
        if (property->index && property->index() != selected) property->setIndex(selected);
    } catch (const std::exception &) {
        // a list that refuses new texts keeps its own
    }
}

void translateReport(QObject *component, const TranslationDictionary &dictionary)
{
    // TranslatableTexts is not a QObject, so the cast crosses to a separate base of the component
    // and gives null where that base is not implemented.
    auto *report = dynamic_cast<TranslatableTexts *>(component);
    if (!report) return;
    for (int i = 0; i < report->TextCount(); ++i) {
        const QString text = report->Text(i).trimmed();
        if (text.isEmpty()) continue;
        if (const TKLanguage *translation = lookUp(dictionary, text)) report->SetText(i, translation->TRA_DUCC);
    }
}

void relabelAttached(const QList<QPointer<QObject>> &components, const QString &fieldName, const QString &caption)
{
    for (QObject *component : components)
        if (component && AttachedFieldOf(component) == fieldName) CaptionOf(component)->set(caption);
}

} // namespace

TKLngDefi::TKLngDefi(QObject *owner) : QObject(owner), m_controles(this) {}

void TKLngDefi::Translate(QObject *formOrDataModule)
{
    // Returning here leaves the dictionaries unbuilt, so a document stored later is still read.
    if (!formOrDataModule || m_jsonText.trimmed().isEmpty()) return;
    if (!FBoDiccionarios) buildDictionaries();
    // An empty dictionary translates nothing: its pass is skipped.
    if (!FDcTextoPlano.isEmpty()) pass(formOrDataModule, FDcTextoPlano, u'T');
    if (!FDcCampos.isEmpty()) pass(formOrDataModule, FDcCampos, u'C');
    if (!FDcEtiquetas.isEmpty()) pass(formOrDataModule, FDcEtiquetas, u'E');
}

void TKLngDefi::buildDictionaries()
{
    TranslationDictionaries dictionaries = ReadTranslationDocument(m_jsonText);
    FDcTextoPlano = std::move(dictionaries.texto);
    FDcEtiquetas = std::move(dictionaries.etiqueta);
    FDcCampos = std::move(dictionaries.campo);
    FBoDiccionarios = true;
}

void TKLngDefi::pass(QObject *owner, const TranslationDictionary &dictionary, QChar kind)
{
    const QList<QPointer<QObject>> components = componentsOf(owner);
    Working working;
    for (QObject *component : components) {
        if (!component) continue;
        if (kind == u'E') {
            // A label and its item list belong to their control only.
            working = {};
            // There is no early exit, so when several active entries name the same component the
            // last one gives the label.
            for (int i = 0; i < m_controles.Count(); ++i) {
                const TKLngGdControlItem *item = m_controles.Items(i);
                if (!item->Activo || item->Control() != component) continue;
                working.label = item->Etiqueta.trimmed();
                // A list holding only blank entries joins to whitespace and counts as no list.
                if (!item->Strings.join(u'\n').trimmed().isEmpty()) working.items = item->Strings;
            }
        }
        // The field pass leaves these texts alone; it reaches captions through relabelAttached
        // instead.
        if (kind != u'C') {
            translateText(CaptionOf(component), dictionary, kind, working);
            translateText(HintOf(component), dictionary, kind, working);
            translateItems(component, dictionary, kind, working);
            if (kind == u'T') translateReport(component, dictionary);
        }
        db::DataSet *dataSet = DataSetOf(component);
        if (!dataSet) continue;
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            db::Field *field = dataSet->Fields()[i];
            // A control's label names the field it shows, not every field of its dataset.
            if (kind == u'E' && field != BoundFieldOf(component)) continue;
            if (kind == u'T') working.label = field->DisplayLabel();
            // A field named Nombre becomes NOMBRE, which serves both as the lookup key and as the
            // name that relabelAttached compares exactly, so attached names match only in that
            // form.
            if (kind == u'C') working.label = TranslationKey(field->FieldName());
            const TKLanguage *translation = lookUp(dictionary, working.label);
            if (!translation) continue;
            field->setDisplayLabel(translation->TRA_DUCC);
            if (kind == u'C') relabelAttached(components, working.label, translation->TRA_DUCC);
        }
    }
}

} // namespace language
