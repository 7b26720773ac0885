#include "ui/dialogs/TmvAboutBox.h"

#include "Resources.h"
#include "platform/FileName.h"
#include "ui/common/DesktopDialogs.h"
#include "ui/common/ReadableColor.h"
#include "ui/dialogs/FittingSize.h"
#include "ui/dialogs/ModalResult.h"
#include "version/VersionInfo.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrolin {
namespace {

QLabel *addLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // The texts come from the program file and the application: shown as
    // they are, never as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The icon's design is one colour on a transparent ground: the colour of
// its first opaque pixel.
QColor designColour(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() == 255)
                return colour;
        }
    }
    return {};
}

// The icon drawn `size` device pixels wide at `ratio` device pixels per
// pixel, its design in its own colour where that stands out from
// `background`, else in the same hue made lighter or darker until it does
// (navy on a dark grey face would all but vanish).
QPixmap iconOn(const QColor &background, int size, qreal ratio)
{
    ensureResources();
    QImage image = QImage(iconFile(size)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QColor design = designColour(image);
    const QColor shown = design.isValid() ? readableColor(design, background) : design;
    if (shown != design) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), shown);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

TmvAboutBox::TmvAboutBox(QWidget *owner, DesktopDialogs &dialogs, const QString &exeName)
    : QDialog(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("mvAboutBox"));

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setMinimumSize(281, 161);
    QFont panelFont(QStringLiteral("MS Sans Serif"));
    panelFont.setPixelSize(13);
    panelFont.setBold(true);
    Panel1->setFont(panelFont);

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { done(mrOk); });

    ProgramIcon = addLabel(Panel1, QStringLiteral("ProgramIcon"));
    ProgramIcon->setFixedSize(32, 32);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    ProductName = addLabel(Panel1, QStringLiteral("ProductName"));
    Version = addLabel(Panel1, QStringLiteral("Version"));
    Copyright = addLabel(Panel1, QStringLiteral("Copyright"));

    WebLink = addLabel(Panel1, QStringLiteral("WebLink"));
    WebLink->setWordWrap(true);
    WebLink->setText(homePageAddress());
    // The link wraps within its 240 pixels; a dialog of fixed size does not
    // ask a wrapped label for its height, so the lines' height is its own.
    WebLink->setFixedSize(240, WebLink->heightForWidth(240));
    applyLinkColor();
    WebLink->setCursor(Qt::PointingHandCursor);
    WebLink->installEventFilter(this);

    OKButton->setFocus();
    FormCreate(exeName.isEmpty() ? programFilePath() : exeName);
    OKButton->setFixedSize(fittingButtonSize(OKButton, QSize(65, 33)));
    layOut();
}

// The designed places, in a client area of 298 x 218: the panel 281 x 161
// at 8, 8; in it the icon at 48, 20, the product name and the version at
// 120, 16 and 120, 40, the copyright line at 20, 80 and the link at 22,
// 116; the OK button 65 x 33 at 120, 178. A label whose text needs more
// room moves the ones below or beside it on; the dialog's size is fixed at
// what its widgets need.
void TmvAboutBox::layOut()
{
    // The layout's room starts inside the panel's frame.
    const int frame = Panel1->frameWidth();

    auto *iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(0);
    iconColumn->addSpacing(20 - 16);
    iconColumn->addWidget(ProgramIcon);
    iconColumn->addStretch();

    auto *titles = new QGridLayout;
    titles->setSpacing(0);
    titles->addWidget(ProductName, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    titles->setRowMinimumHeight(0, 40 - 16);
    titles->addWidget(Version, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    titles->setRowMinimumHeight(1, 80 - 40);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(0);
    heading->addSpacing(48 - 20);
    heading->addLayout(iconColumn);
    heading->addSpacing(120 - 48 - 32);
    heading->addLayout(titles);
    heading->addStretch();

    auto *link = new QHBoxLayout;
    link->setSpacing(0);
    link->addSpacing(22 - 20);
    link->addWidget(WebLink, 0, Qt::AlignTop);
    link->addStretch();

    auto *panel = new QGridLayout(Panel1);
    panel->setSpacing(0);
    panel->setContentsMargins(20 - frame, 16 - frame, 281 - 22 - 240 - frame, 0);
    panel->addLayout(heading, 0, 0);
    panel->addWidget(Copyright, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    panel->setRowMinimumHeight(1, 116 - 80);
    panel->addLayout(link, 2, 0);
    panel->setRowStretch(3, 1);

    auto *button = new QHBoxLayout;
    button->setSpacing(0);
    button->addSpacing(120 - 8);
    button->addWidget(OKButton);
    button->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(8, 8, 9, 7);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addSpacing(178 - 8 - 161);
    layout->addLayout(button);
    layOutNow(this);
}

void TmvAboutBox::FormCreate(const QString &exeName)
{
    const VersionInfo info = VersionInfo::fromFile(exeName);
    Version->setText(tr("Version %1").arg(info.productVersionText()));
    Copyright->setText(info.stringValue(QStringLiteral("LegalCopyright")));

    const QString title = QGuiApplication::applicationDisplayName();
    setWindowTitle(tr("About %1").arg(title));
    ensureResources();
    applyIconColor();
    ProductName->setText(title);
}

bool TmvAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == WebLink && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The label that took the press also gets the release, even when the pointer has left it.
        // The position is relative to the label, so the rectangle test lets the user drag off the
        // link to cancel the click.
        if (mouse->button() == Qt::LeftButton
            && WebLink->rect().contains(mouse->position().toPoint())) {
            WebLinkClick(m_dialogs);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The text follows the palette; the link takes the palette's link colour,
// made readable on the dialog's face where the palette's own is not (a
// dark palette that keeps the default blue).
void TmvAboutBox::applyLinkColor()
{
    // Starts from the dialog's palette, not the label's, so each run works from the original link
    // colour and not from an earlier adjusted one. The label draws its plain text in WindowText,
    // which is why the link colour goes into that role.
    const QPalette current = palette();
    QPalette link;
    for (const QPalette::ColorGroup group :
        {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        link.setColor(group, QPalette::WindowText,
            readableColor(
                current.color(group, QPalette::Link), current.color(group, QPalette::Window)));
    }
    WebLink->setPalette(link);
}

// The 64 pixel rendering at two device pixels per pixel: the label's 32
// pixels, sharp on a screen scaled to 200 %, in a colour that stands out
// from the dialog's face.
void TmvAboutBox::applyIconColor()
{
    // The dialog's own palette: a change reaches the dialog before its
    // labels, and the icon is drawn on the dialog's face.
    ProgramIcon->setPixmap(iconOn(palette().color(QPalette::Active, QPalette::Window), 64, 2.0));
}

void TmvAboutBox::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && WebLink) {
        applyLinkColor();
        applyIconColor();
    }
}

void TmvAboutBox::keyPressEvent(QKeyEvent *event)
{
    // Esc presses OK, as Enter does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Without this, QDialog would send Esc to reject and the box would end with mrCancel
        // instead of mrOk.
        OKButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TmvAboutBox::reject()
{
    done(mrCancel);
}

void ShowAbout(QWidget *owner, DesktopDialogs &dialogs)
{
    // exec runs its own event loop, in which the owner may be destroyed and take the box with it.
    // The pointer is then null and the delete does nothing.
    QPointer<TmvAboutBox> box = new TmvAboutBox(owner, dialogs);
    box->exec();
    delete box.data();
}

QString homePageAddress()
{
    return QCoreApplication::translate("TmvAboutBox", "https://morvane.example/tavrolin");
}

void WebLinkClick(DesktopDialogs &dialogs)
{
    dialogs.openUrl(QUrl(homePageAddress()));
}

} // namespace tavrolin
