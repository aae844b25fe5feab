/*
 * Checks how TKLngDefi translates the texts of an object tree. Each test gives it a JSON document
 * through setJsonText, calls Translate on a root object and compares what the controls, fields or
 * report texts then show. The document has a dictionary for plain texts, one for field names and
 * an optional one for labelled controls. The dictionaries are built at the first Translate that
 * finds a document that is not blank and are kept from then on, so the text has to be set before
 * that call.
 */
#include "language/KLngDefi.h"

#include "db/ClientDataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "language/TranslatableTexts.h"
#include "ui/DBEdit.h"
#include "ui/DBRadioGroup.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using language::TKLngDefi;

namespace {

// A document with the given entries ("original", "traducido") under each dictionary.
QString document(const QList<std::pair<const char *, const char *>> &texto,
                 const QList<std::pair<const char *, const char *>> &campo = {},
                 const QList<std::pair<const char *, const char *>> &etiqueta = {})
{
    // Entries go into the JSON unescaped, so they must not contain quotes or backslashes. Both
    // texts are given to one arg call, so a %2 inside the original would not be replaced by the
    // translation.
    const auto dictionary = [](const QList<std::pair<const char *, const char *>> &entries) {
        QStringList items;
        for (const auto &[original, traducido] : entries)
            items << QStringLiteral(R"({"original": "%1", "traducido": "%2"})").arg(QString::fromUtf8(original), QString::fromUtf8(traducido));
        return QStringLiteral(R"({"traducciones": [%1]})").arg(items.join(u','));
    };
    // The first two dictionaries are written even when empty, while "etiqueta" is left out
    // altogether, because a document without it is a case of its own for labelled controls.
    QStringList members{QStringLiteral(R"("texto": )") + dictionary(texto), QStringLiteral(R"("campo": )") + dictionary(campo)};
    if (!etiqueta.isEmpty()) members << QStringLiteral(R"("etiqueta": )") + dictionary(etiqueta);
    return u'{' + members.join(u',') + u'}';
}

// The caption is what the button starts with, original is the key in the dictionary, and shown is
// the text expected after translating.
struct CaptionCase {
    const char *caption;
    const char *original;
    const char *shown;
};

class CaptionMatch : public testing::TestWithParam<CaptionCase> {};

} // namespace

TEST_P(CaptionMatch, IgnoresCaseAndOuterBlanks)
{
    QWidget form;
    auto *button = new QPushButton(QString::fromUtf8(GetParam().caption), &form);
    TKLngDefi definition;
    // The translation has outer blanks as well, and the expected Date shows that they are trimmed
    // before use.
    definition.setJsonText(document({{GetParam().original, " Date "}}));
    definition.Translate(&form);
    EXPECT_EQ(button->text(), QString::fromUtf8(GetParam().shown));
}

// Blanks may be on either side, the caption's or the entry's. Fechas stays because the whole text
// must match, not just its beginning, and Año against AÑO needs case folding beyond ASCII.
INSTANTIATE_TEST_SUITE_P(Captions, CaptionMatch,
                         testing::Values(CaptionCase{"  Fecha  ", "FECHA", "Date"}, CaptionCase{"Fecha", " fecha ", "Date"},
                                         CaptionCase{"Fechas", "FECHA", "Fechas"}, CaptionCase{"Año", "AÑO", "Date"}));

TEST(KLngDefi, AComboBoxKeepsItsSelectedItem)
{
    QWidget form;
    auto *box = new QComboBox(&form);
    box->addItems({"Inicio", "Periódica", "Cese"});
    // The last item is selected so that a translation which emptied and refilled the box would be
    // noticed by the index it loses.
    box->setCurrentIndex(2);
    TKLngDefi definition;
    definition.setJsonText(document({{"Inicio", "Start"}, {"Periódica", "Periodic"}, {"Cese", "Leaving"}}));
    definition.Translate(&form);
    EXPECT_EQ(box->itemText(0), "Start");
    EXPECT_EQ(box->itemText(1), "Periodic");
    EXPECT_EQ(box->itemText(2), "Leaving");
    EXPECT_EQ(box->currentIndex(), 2);
}

class BoundControls : public testing::Test {
protected:
    // Builds a one-row dataset and binds two controls to it. The edit's field name is written in
    // lower case with outer blanks on purpose: the binding has to find COD_EMPL all the same.
    void SetUp() override
    {
        data.FieldDefs().Add(QStringLiteral("COD_EMPL"), db::ftFloat);
        data.FieldDefs().Add(QStringLiteral("OPO_ENTR"), db::ftString, 1);
        data.CreateDataSet();
        data.AppendRecord({10456789.0, "C"});
        source = new db::DataSource(&form);
        source->setDataSet(&data);
        edit = new ui::DBEdit(&form);
        edit->setObjectName("DBEdtCodEmpl");
        edit->setDataSource(source);
        edit->setDataField(" cod_empl ");
        label = new QLabel("Identificación", &form);
        // The buddy link is the only tie between label and edit, and through it a field entry
        // reaches the label's text.
        label->setBuddy(edit);
        group = new ui::DBRadioGroup(&form);
        group->setItems({"Inicio", "Periódica", "Cese"});
        // Values run parallel to the items: the field's C is the third value, so the third item,
        // index 2, is chosen.
        group->setValues({"I", "P", "C"});
        group->setDataSource(source);
        group->setDataField("OPO_ENTR");
    }

    QWidget form;
    db::ClientDataSet data;
    db::DataSource *source = nullptr;
    ui::DBEdit *edit = nullptr;
    QLabel *label = nullptr;
    ui::DBRadioGroup *group = nullptr;
};

TEST_F(BoundControls, AFieldEntryRelabelsTheFieldAndTheAttachedLabel)
{
    TKLngDefi definition;
    definition.setJsonText(document({}, {{"cod_empl", "Employee ID"}}));
    definition.Translate(&form);
    EXPECT_EQ(data.FieldByName("COD_EMPL")->DisplayLabel(), "Employee ID");
    EXPECT_EQ(label->text(), "Employee ID");
    // A field without an entry goes on showing its own name.
    EXPECT_EQ(data.FieldByName("OPO_ENTR")->DisplayLabel(), "OPO_ENTR");
}

TEST_F(BoundControls, ARadioGroupKeepsTheFieldsChoice)
{
    ASSERT_EQ(group->ItemIndex(), 2);
    TKLngDefi definition;
    definition.setJsonText(document({{"Inicio", "Start"}, {"Cese", "Leaving"}}));
    definition.Translate(&form);
    EXPECT_EQ(group->Items(), QStringList({"Start", "Periódica", "Leaving"}));
    EXPECT_EQ(group->ItemIndex(), 2);
    // Changing the item texts must not write to the record; the stored value stays C while the
    // item now reads Leaving.
    EXPECT_EQ(data.FieldByName("OPO_ENTR")->AsString(), "C");
}

TEST_F(BoundControls, LabelledControlsFollowTheLabelDictionaryOnly)
{
    const QString plainAndFields = document({{"Cese", "Leaving"}}, {{"COD_EMPL", "Employee ID"}});
    const auto labelled = [&](TKLngDefi &definition) {
        language::TKLngGdControlItem *item = definition.Controles().Add();
        item->setControl(group);
        item->Strings = QStringList{"Inicio", "Periódica", "Cese"};
        // The group has no object name, so attaching it leaves the label name empty. A named
        // control would have supplied its own.
        EXPECT_EQ(item->Etiqueta, "");
        item->Etiqueta = " OCASION ";
        group->setTitle("Oportunidad");
    };
    {
        TKLngDefi definition;
        labelled(definition);
        definition.setJsonText(plainAndFields);
        definition.Translate(&form);
        EXPECT_EQ(group->title(), "Oportunidad"); // no "etiqueta": the label is not translated
        EXPECT_EQ(group->Items().last(), "Leaving");
        EXPECT_EQ(label->text(), "Employee ID");
    }
    // The first round left Leaving in the list, so the original items are put back. The title is
    // reset by labelled().
    group->setItems({"Inicio", "Periódica", "Cese"});
    TKLngDefi definition;
    labelled(definition);
    // The plain dictionary is empty here, so the title and the one changed item can only come from
    // "etiqueta". The key ocasion matches " OCASION " without regard to case or blanks.
    definition.setJsonText(document({}, {}, {{"ocasion", "Occasion"}, {"Periódica", "Every year"}}));
    definition.Translate(&form);
    EXPECT_EQ(group->title(), "Occasion");
    EXPECT_EQ(group->Items(), QStringList({"Inicio", "Every year", "Cese"}));
    EXPECT_EQ(label->text(), "Employee ID"); // untouched by the label dictionary
}

TEST(KLngDefi, AnEmptyDocumentBuildsNothingAndALaterOneIsUsed)
{
    QWidget form;
    auto *button = new QPushButton("Fecha", &form);
    TKLngDefi definition;
    // A blank text does not count as a document: no dictionaries are built, and the next text can
    // still take effect.
    definition.setJsonText("   ");
    definition.Translate(&form);
    EXPECT_EQ(button->text(), "Fecha");
    definition.setJsonText(document({{"Fecha", "Date"}}));
    definition.Translate(&form);
    EXPECT_EQ(button->text(), "Date");
}

TEST(KLngDefi, ADocumentSetAfterTheDictionariesAreBuiltIsNotUsed)
{
    QWidget form;
    auto *fecha = new QPushButton("Fecha", &form);
    auto *hora = new QPushButton("Hora", &form);
    TKLngDefi definition;
    definition.setJsonText(document({{"Fecha", "Date"}}));
    definition.Translate(&form);
    // JsonText gives back this new text, but the lookups still go to the dictionaries of the first
    // document, which has no entry for Hora.
    definition.setJsonText(document({{"Hora", "Time"}}));
    definition.Translate(&form);
    EXPECT_EQ(fecha->text(), "Date");
    EXPECT_EQ(hora->text(), "Hora");
    EXPECT_EQ(definition.JsonText(), document({{"Hora", "Time"}}));
}

TEST(KLngDefi, NotAnObjectTranslatesNothing)
{
    QWidget form;
    auto *button = new QPushButton("Fecha", &form);
    TKLngDefi definition;
    // The root is an array. The valid object inside it is not searched for, and nothing is
    // translated.
    definition.setJsonText(R"([{"texto": {"traducciones": [{"original": "Fecha", "traducido": "Date"}]}}])");
    definition.Translate(&form);
    EXPECT_EQ(button->text(), "Fecha");
}

namespace {

// Stands in for a report object whose texts are reached by index instead of through widget
// properties.
class ReportTexts : public QObject, public language::TranslatableTexts {
public:
    using QObject::QObject;
    QStringList texts{"  Hasta ", "", "Página: [PAGE#]"};
    int TextCount() const override { return int(texts.size()); }
    QString Text(int index) const override { return texts[index]; }
    void SetText(int index, const QString &text) override { texts[index] = text; }
};

} // namespace

TEST(KLngDefi, ReportTextObjectsAndHints)
{
    // The root may be any QObject, not only a widget. The empty text must stay empty, and " Hasta
    // " is matched after trimming.
    QObject dataModule;
    auto *report = new ReportTexts(&dataModule);
    TKLngDefi definition;
    definition.setJsonText(document({{"Hasta", "To"}, {"Página: [PAGE#]", "Page: [PAGE#]"}, {"Guardar", "Save"}}));
    definition.Translate(&dataModule);
    EXPECT_EQ(report->texts, QStringList({"To", "", "Page: [PAGE#]"}));

    QWidget form;
    auto *button = new QPushButton("x", &form);
    button->setToolTip(" guardar");
    // The same definition serves a second root with the dictionaries it already has; tool tips use
    // the plain texts.
    definition.Translate(&form);
    EXPECT_EQ(button->toolTip(), "Save");
}

TEST(KLngGdControlItem, DisplayNameAndCopy)
{
    language::TKLngGdControlList list(nullptr);
    language::TKLngGdControlItem *first = list.Add();
    EXPECT_EQ(first->DisplayName(), "Control 0");
    QWidget control;
    control.setObjectName("CmbTipo");
    first->setControl(&control);
    // An item without a label name takes the object name of the control it is given.
    EXPECT_EQ(first->Etiqueta, "CmbTipo");
    EXPECT_EQ(first->DisplayName(), "CmbTipo (CmbTipo)");
    // Inserting at 0 moves the first item to index 1.
    language::TKLngGdControlItem *second = list.Insert(0);
    second->Etiqueta = "Tipo";
    // Copying brings the control over but keeps the label name that the target already had.
    list.setItems(0, *first);
    EXPECT_EQ(second->Control(), &control);
    EXPECT_EQ(second->Etiqueta, "Tipo");
    EXPECT_EQ(first->Index(), 1);
    // Items start active, so turning off one of two leaves a count of 1.
    second->Activo = false;
    EXPECT_EQ(list.CountActivos(), 1);
}
