#include "ui/dialogs/TmvAboutBox.h"

#include "Resources.h"
#include "platform/FileName.h"
#include "ui/common/DesktopDialogs.h"
#include "ui/common/ReadableColor.h"
#include "ui/dialogs/ModalResult.h"
#include "version/VersionInfo.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

namespace tavrolin {
namespace {

QLabel *addLabel(QWidget *parent, const QString &name, int left, int top)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // The texts come from the program file and the application: shown as
    // they are, never as rich text.
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    return label;
}

void setTextAndFit(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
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
    setFixedSize(298, 218);

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 281, 161);
    QFont panelFont(QStringLiteral("MS Sans Serif"));
    panelFont.setPixelSize(13);
    panelFont.setBold(true);
    Panel1->setFont(panelFont);

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(120, 178, 65, 33);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { done(mrOk); });

    ProgramIcon = addLabel(Panel1, QStringLiteral("ProgramIcon"), 48, 20);
    ProgramIcon->resize(32, 32);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    ProductName = addLabel(Panel1, QStringLiteral("ProductName"), 120, 16);
    Version = addLabel(Panel1, QStringLiteral("Version"), 120, 40);
    Copyright = addLabel(Panel1, QStringLiteral("Copyright"), 20, 80);

    WebLink = addLabel(Panel1, QStringLiteral("WebLink"), 22, 116);
    WebLink->setWordWrap(true);
    WebLink->setText(homePageAddress());
    WebLink->resize(240, WebLink->heightForWidth(240));
    applyLinkColor();
    WebLink->setCursor(Qt::PointingHandCursor);
    WebLink->installEventFilter(this);

    OKButton->setFocus();
    FormCreate(exeName.isEmpty() ? programFilePath() : exeName);
}

void TmvAboutBox::FormCreate(const QString &exeName)
{
    const VersionInfo info = VersionInfo::fromFile(exeName);
    setTextAndFit(Version, tr("Version %1").arg(info.productVersionText()));
    setTextAndFit(Copyright, info.stringValue(QStringLiteral("LegalCopyright")));

    const QString title = QGuiApplication::applicationDisplayName();
    setWindowTitle(tr("About %1").arg(title));
    ensureResources();
    applyIconColor();
    setTextAndFit(ProductName, title);
}

bool TmvAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == WebLink && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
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
