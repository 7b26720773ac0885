#include "platform/Logging.h"

namespace tavrolin {

// QtWarningMsg: debug and info stay off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcSettings, "tavrolin.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFile, "tavrolin.file", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "tavrolin.ui", QtWarningMsg)

} // namespace tavrolin
