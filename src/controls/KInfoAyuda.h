#pragma once
// Turns labels of a window into links that open a related program or web page on the record
// shown by the label's focus control (a data-aware edit).
#include "rtl/Variant.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <memory>

class QLabel;

namespace controls {

class LinkOpener;

struct TInfoAyudaControls {
    QPointer<QLabel> ObjetoLabel;
    QString Path{};
    QString Parametros{};
    intptr_t HandleTareas = 0;
};

class TKInfoAyuda : public QObject {
    Q_OBJECT
public:
    explicit TKInfoAyuda(QObject *owner = nullptr);
    ~TKInfoAyuda() override;

    // Links each label of LABELS to the target of the same index in PATHS (a variant array of as
    // many items); the links made before are removed first.
    void AsignarEventosMouseDown(const QList<QObject *> &labels, const rtl::Variant &paths);
    // The key pairs of a label: column i of CAMPOS in the target gets the value of field i of
    // LLAVES (both ";"-separated lists).
    void CrearLlavesInformacion(const QString &pStringCampos, const QString &pStringLlaves, QObject *PLblInfo);
    // Creates one link record.
    TInfoAyudaControls *GenerarInfoLabels(QLabel *label, const QString &path);

    const QList<TInfoAyudaControls *> &FListaObjetosControls() const { return m_links; }
    // The stored key pairs of LABEL ("target,field;..."), empty when it has none.
    QString LlavesDe(const QLabel *label) const;

    // The condition the click on LABEL sends.
    QString condicion(const QLabel *label) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeLinks();
    void open(const TInfoAyudaControls &link);
    const TInfoAyudaControls *linkOf(const QObject *label) const;

    QList<TInfoAyudaControls *> m_links;
    QList<QPair<QPointer<QLabel>, QString>> ListaObjetosLLaves;
    std::unique_ptr<LinkOpener> m_opener;
};

} // namespace controls
