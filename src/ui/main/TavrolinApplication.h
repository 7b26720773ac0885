#pragma once

#include <QApplication>

namespace tavrolin {

// The application object. Handlers enter through guarded(), which shows
// their errors; notify() is the last net for anything that still escapes an
// event handler: it is shown in the standard error display and the program
// goes on, so that no exception ever travels through Qt.
class TavrolinApplication : public QApplication
{
    Q_OBJECT

public:
    TavrolinApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tavrolin
