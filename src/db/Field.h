#pragma once
// One column of a dataset as the program sees it: a data field bound to a field definition, or a
// calculated, internally calculated or lookup field whose value the dataset computes per row.
// The value lives in the dataset's current record (or the edit buffer); the field only reads and
// writes it, converting to and from its type.
#include "db/DbTypes.h"
#include "rtl/Variant.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace db {

class DataSet;

class Field : public QObject {
    Q_OBJECT
public:
    explicit Field(QObject *owner = nullptr);
    ~Field() override;

    // The dataset the field belongs to; setting it adds the field at the end of its Fields.
    db::DataSet *DataSet() const { return m_dataSet; }
    void setDataSet(db::DataSet *dataSet);

    const QString &FieldName() const { return m_fieldName; }
    void setFieldName(const QString &name) { m_fieldName = name; }
    // The label shown in grids and messages; the field name until one is given.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    QString DisplayName() const { return DisplayLabel(); }

    FieldType DataType() const { return m_dataType; }
    void setDataType(FieldType type);
    db::FieldKind FieldKind() const { return m_fieldKind; }
    void setFieldKind(db::FieldKind kind) { m_fieldKind = kind; }
    bool Calculated() const { return m_fieldKind == fkCalculated || m_fieldKind == fkInternalCalc; }
    bool Lookup() const { return m_fieldKind == fkLookup; }
    bool IsBlob() const { return IsBlobType(m_dataType); }

    int Size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const QString &DisplayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    const QString &EditFormat() const { return m_editFormat; }
    void setEditFormat(const QString &format) { m_editFormat = format; }
    const QString &EditMask() const { return m_editMask; }
    void setEditMask(const QString &mask) { m_editMask = mask; }
    // Money shown with two decimals; for float fields.
    bool Currency() const { return m_currency; }
    void setCurrency(bool currency) { m_currency = currency; }
    // Width in characters a grid gives the field (the size of text fields by default).
    int DisplayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }

    // Position in the dataset's Fields (-1 when unattached) and, for data fields, the 1-based
    // column of its definition (0 for computed fields or before opening).
    int Index() const;
    int FieldNo() const { return m_fieldKind == fkData && m_column >= 0 ? m_column + 1 : 0; }
    bool CanModify() const;
    // Whether a user may type c into the field (digits and signs for numbers...).
    bool IsValidChar(QChar c) const;

    // Lookup fields: the value of LookupResultField in the row of LookupDataSet whose
    // LookupKeyFields equal this dataset's KeyFields (lists separated by ";").
    const QString &KeyFields() const { return m_keyFields; }
    void setKeyFields(const QString &fields) { m_keyFields = fields; }
    db::DataSet *LookupDataSet() const;
    void setLookupDataSet(db::DataSet *dataSet);
    const QString &LookupKeyFields() const { return m_lookupKeyFields; }
    void setLookupKeyFields(const QString &fields) { m_lookupKeyFields = fields; }
    const QString &LookupResultField() const { return m_lookupResultField; }
    void setLookupResultField(const QString &field) { m_lookupResultField = field; }

    // The value in the current record: Null when empty, else a variant of the field's type.
    rtl::Variant Value() const;
    // Converts value to the field's type (EConvertError when it cannot), runs OnValidate with the
    // proposed value, stores it and runs OnChange. Only in edit or insert state.
    void setValue(const rtl::Variant &value);
    rtl::Variant AsVariant() const { return Value(); }
    void setAsVariant(const rtl::Variant &value) { setValue(value); }
    QString AsString() const;
    void setAsString(const QString &text);
    qint64 AsInteger() const;
    void setAsInteger(qint64 value) { setValue(rtl::Variant(value)); }
    double AsFloat() const;
    void setAsFloat(double value) { setValue(rtl::Variant(value)); }
    rtl::DateTime AsDateTime() const;
    void setAsDateTime(rtl::DateTime value) { setValue(rtl::Variant(value)); }
    bool AsBoolean() const;
    void setAsBoolean(bool value) { setValue(rtl::Variant(value)); }
    QByteArray AsBytes() const;
    void setAsBytes(const QByteArray &value) { setValue(rtl::Variant(value)); }
    bool IsNull() const { return Value().isNull(); }
    void Clear() { setValue(rtl::Variant::null()); }

    // Text for editing (EditFormat) and for display (DisplayFormat), both through OnGetText;
    // setting Text goes through OnSetText when assigned, else AsString.
    QString Text() const { return textOf(Value(), false); }
    void setText(const QString &text);
    QString DisplayText() const { return textOf(Value(), true); }
    // The display text this field gives to value, without reading the record.
    QString textOf(const rtl::Variant &value, bool displayText) const;

    // The value the row had when loaded or last merged, and the value now.
    rtl::Variant OldValue() const;
    rtl::Variant NewValue() const { return Value(); }

    // Converts value to the field's storage type; EConvertError with the platform's text when it
    // cannot be converted, EDatabaseError when out of the type's range.
    rtl::Variant convert(const rtl::Variant &value) const;

    std::function<void(Field &)> OnChange;
    std::function<void(Field &)> OnValidate;
    std::function<void(Field &, QString &text, bool displayText)> OnGetText;
    std::function<void(Field &, const QString &text)> OnSetText;

private:
    friend class db::DataSet;
    rtl::Variant fromText(const QString &text) const;

    db::DataSet *m_dataSet = nullptr;
    QString m_fieldName;
    QString m_displayLabel;
    FieldType m_dataType = ftUnknown;
    db::FieldKind m_fieldKind = fkData;
    int m_size = 0;
    int m_displayWidth = 0;
    int m_tag = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    bool m_currency = false;
    QString m_displayFormat;
    QString m_editFormat;
    QString m_editMask;
    QString m_keyFields;
    QPointer<db::DataSet> m_lookupDataSet;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    int m_column = -1;  // data: index in the row values; computed: index in the computed values
    const rtl::Variant *m_validating = nullptr;  // the proposed value while OnValidate runs
};

} // namespace db
