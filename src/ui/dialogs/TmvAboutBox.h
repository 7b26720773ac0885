#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace tavrolin {

class DesktopDialogs;

// The About dialog: the product name, the version and copyright line read
// from the program file's version information, the program's icon, and a
// link to the maker's home page.
class TmvAboutBox : public QDialog
{
    Q_OBJECT

public:
    // `exeName` is the program file whose version information is shown;
    // empty means the running program's own file. The link opens the home
    // page through `dialogs`, which must outlive the dialog.
    TmvAboutBox(QWidget *owner, DesktopDialogs &dialogs, const QString &exeName = QString());

    QFrame *Panel1 = nullptr;
    QPushButton *OKButton = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Copyright = nullptr;
    QLabel *WebLink = nullptr;

public slots:
    // The close box.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate(const QString &exeName);
    void layOut();
    void applyLinkColor();
    void applyIconColor();

    DesktopDialogs &m_dialogs;
};

// Help > About: shows the dialog modally, centred on `owner`, and frees it
// when it closes.
void ShowAbout(QWidget *owner, DesktopDialogs &dialogs);

// The maker's home page address.
QString homePageAddress();

// Opens the home page with the desktop's default handler, through
// `dialogs`. Needs no dialog: Help > Visit Home Page calls it directly. A
// failure is not reported.
void WebLinkClick(DesktopDialogs &dialogs);

} // namespace tavrolin
