#pragma once
// The notes button of a window: its picture tells whether the window (or the current value of
// one field of a dataset) has notes; a click opens the notes window.
#include "data/SDCOMConnection.h"
#include "ui/SpeedButton.h"

#include <QPointer>
#include <functional>

namespace db {
class DataSet;
}

namespace notes {

class TKNotas : public ui::SpeedButton {
    Q_OBJECT
public:
    explicit TKNotas(QWidget *owner = nullptr);

    db::DataSet *DataSet() const { return m_dataSet; }
    // Follows the new dataset: its after-scroll and after-post handlers are kept and run first.
    void setDataSet(db::DataSet *dataSet);
    QString TituloForma;
    QString Forma;
    QString Campo;
    QString Usuario;
    data::SDCOMConnection *Servidor() const { return m_servidor; }
    void setServidor(data::SDCOMConnection *connection);

    void Click() override;
    bool ExistenNotas();
    // Shows "NOTASB" when notes exist, else "NOTAS".
    void MostrarImagen(bool existen);
    // The user's due alerts of the window: counted in the hint and, when there are any, listed
    // in a panel beside the window. Answers how many.
    int MostrarAlertasVencidas();
    // The panel of the due alerts while it is open.
    QWidget *PanelAlertas() const { return m_panel; }

private:
    // The notes of the current field value changed: test again and set the picture.
    void seguirCampo();
    bool existen(const QString &campo, const QString &tema);

    QString m_hint;
    QPointer<QWidget> m_panel;
    db::DataSet *m_dataSet = nullptr;
    QPointer<data::SDCOMConnection> m_servidor;
    std::function<void(db::DataSet &)> FDataSetAfterScroll;
    std::function<void(db::DataSet &)> FDataSetAfterPost;
};

} // namespace notes
