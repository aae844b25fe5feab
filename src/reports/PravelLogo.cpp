/*
 * Builds the logo label at 75 by 35; a non-null parent owns it, otherwise the caller must delete
 * it.
 */
#include "PravelLogo.h"

#include "controls/Pictures.h"

#include <QLabel>

namespace reports {

QLabel *pravelLogo(QWidget *parent)
{
    auto *logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("ImgLogo"));
    logo->setToolTip(QStringLiteral("Acerca de Pravel"));
    logo->setPixmap(controls::picture(QStringLiteral("Pravel"), QSize(75, 35)));
    return logo;
}

} // namespace reports
