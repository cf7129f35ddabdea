#include "platform/NullUpdateBackend.h"

namespace vr {

NullUpdateBackend::NullUpdateBackend(QObject *parent)
    : UpdateBackend(parent)
{
}

} // namespace vr
