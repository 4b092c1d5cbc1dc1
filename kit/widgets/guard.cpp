#include "kit/widgets/guard.h"

#include <exception>

#include "kit/os/apperror.h"
#include "kit/widgets/dialogs.h"

namespace tavro::widgets {

bool guarded(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Abort&) {
    } catch (const AppError& e) {
        Dialogs::instance().message(e.text(), MessageKind::Error);
    } catch (const std::exception& e) {
        Dialogs::instance().message(QString::fromLocal8Bit(e.what()), MessageKind::Error);
    }
    return false;
}

}  // namespace tavro::widgets
