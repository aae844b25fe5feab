#include "Pictures.h"

#include "ui/Resource.h"

// Resources of a static library are registered by hand; the macro may not sit in a namespace.
static void registerPictures() { Q_INIT_RESOURCE(controls); }

namespace controls {

QPixmap picture(const QString &name, QSize size)
{
    static const bool registered = (registerPictures(), true);
    Q_UNUSED(registered);
    return ui::resourcePixmap(name, size);
}

} // namespace controls
