/*
 * Stores the new graphic before calling OnChange, so the callback sees it.
 */
#include "platform/PictureHolder.h"

namespace knot {

void PictureHolder::SetGraphic(const QImage &graphic)
{
    graphic_ = graphic;
    if (OnChange)
        OnChange();
}

} // namespace knot
