// The clipboard as other Windows programs see it: an item copied by the
// program read back with the Win32 clipboard functions, and text that
// another program put there read by the program.
#include "DndTestHost.h"

#include "document/ItemText.h"
#include "ui/dnd/DropTypes.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/Win32.h"

#include <ole2.h>
#include <shlobj.h>

using namespace tavrolin;

namespace {

// The clipboard, opened for as long as the object lives. Another program
// may hold it for a moment: a few tries.
class OpenClipboard
{
public:
    OpenClipboard()
    {
        for (int i = 0; i < 20 && !m_open; ++i) {
            m_open = ::OpenClipboard(nullptr);
            if (!m_open)
                QTest::qWait(50);
        }
    }
    ~OpenClipboard()
    {
        if (m_open)
            CloseClipboard();
    }
    bool isOpen() const { return m_open; }

private:
    bool m_open = false;
};

// What another program reads: the bytes of a clipboard format up to its
// terminating NUL (one byte for CF_TEXT, two for CF_UNICODETEXT).
std::optional<QByteArray> clipboardBytes(UINT format)
{
    OpenClipboard clipboard;
    if (!clipboard.isOpen())
        return std::nullopt;
    HANDLE data = GetClipboardData(format);
    if (!data)
        return std::nullopt;
    const auto *bytes = static_cast<const char *>(GlobalLock(data));
    const qsizetype size = qsizetype(GlobalSize(data));
    std::optional<QByteArray> result;
    if (bytes) {
        qsizetype end = 0;
        if (format == CF_UNICODETEXT) {
            while (end + 1 < size && (bytes[end] != 0 || bytes[end + 1] != 0))
                end += 2;
        } else {
            while (end < size && bytes[end] != 0)
                ++end;
        }
        // The terminating NUL is there.
        if (end < size)
            result = QByteArray(bytes, end);
        GlobalUnlock(data);
    }
    return result;
}

QString clipboardUnicodeText()
{
    const std::optional<QByteArray> units = clipboardBytes(CF_UNICODETEXT);
    if (!units)
        return QStringLiteral("<none>");
    return QString::fromUtf16(
        reinterpret_cast<const char16_t *>(units->constData()), units->size() / 2);
}

bool clipboardHasFormat(const QString &name)
{
    OpenClipboard clipboard;
    const UINT format = RegisterClipboardFormatW(reinterpret_cast<const wchar_t *>(name.utf16()));
    return clipboard.isOpen() && IsClipboardFormatAvailable(format);
}

// Puts `bytes` on the clipboard in `format` as another program does: the
// clipboard emptied, one block of global memory.
bool putOnClipboard(UINT format, const QByteArray &bytes)
{
    OpenClipboard clipboard;
    if (!clipboard.isOpen() || !EmptyClipboard())
        return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(bytes.size()));
    if (!block)
        return false;
    std::memcpy(GlobalLock(block), bytes.constData(), size_t(bytes.size()));
    GlobalUnlock(block);
    if (!SetClipboardData(format, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

QByteArray unicodeBytes(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)
        + QByteArray(2, '\0');
}

// `text` as the ANSI code page writes it.
QByteArray inAnsiCodePage(const QString &text)
{
    const auto *in = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size
        = WideCharToMultiByte(CP_ACP, 0, in, int(text.size()), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(size, '\0');
    WideCharToMultiByte(CP_ACP, 0, in, int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Another program's data object that offers its text as CF_UNICODETEXT
// alone, as some do in a drag.
class UnicodeOnlyData final : public IDataObject
{
public:
    explicit UnicodeOnlyData(const QString &text)
        : m_units(unicodeBytes(text))
    { }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *object = static_cast<IDataObject *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    // Lives on the test's stack: the count only tells when OLE is done.
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC *format, STGMEDIUM *medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(m_units.size()));
        if (!block)
            return E_OUTOFMEMORY;
        std::memcpy(GlobalLock(block), m_units.constData(), size_t(m_units.size()));
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC *format) override
    {
        return format->cfFormat == CF_UNICODETEXT && (format->tymed & TYMED_HGLOBAL)
            ? S_OK
            : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC *, FORMATETC *out) override
    {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC **formats) override
    {
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        FORMATETC format{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &format, formats);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA **) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    QByteArray m_units;
    ULONG m_references = 1;
};

// Another program's window that takes dropped text: what a drop gave it
// as CF_TEXT and as CF_UNICODETEXT, read from the data object as such a
// program reads it.
class OtherProgramsDropTarget final : public IDropTarget
{
public:
    std::optional<QByteArray> text;
    std::optional<QByteArray> unicodeText;
    bool entered = false;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDropTarget) {
            *object = static_cast<IDropTarget *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject *, DWORD, POINTL, DWORD *effect) override
    {
        entered = true;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD *effect) override
    {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject *data, DWORD, POINTL, DWORD *effect) override
    {
        text = read(data, CF_TEXT);
        unicodeText = read(data, CF_UNICODETEXT);
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }

private:
    // The whole block: the test looks at its terminating NUL itself.
    static std::optional<QByteArray> read(IDataObject *data, CLIPFORMAT format)
    {
        FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (data->GetData(&wanted, &medium) != S_OK)
            return std::nullopt;
        std::optional<QByteArray> result;
        if (medium.tymed == TYMED_HGLOBAL) {
            result = QByteArray(static_cast<const char *>(GlobalLock(medium.hGlobal)),
                qsizetype(GlobalSize(medium.hGlobal)));
            GlobalUnlock(medium.hGlobal);
        }
        ReleaseStgMedium(&medium);
        return result;
    }

    ULONG m_references = 1;
};

void pressLeftButton(bool down)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
}

// Unicode text as the program keeps it: the ANSI code page's bytes when
// every character has a place there, else UTF-8.
QByteArray programBytes(const QString &text)
{
    BOOL usedDefault = FALSE;
    const auto *in = reinterpret_cast<const wchar_t *>(text.utf16());
    WideCharToMultiByte(
        CP_ACP, WC_NO_BEST_FIT_CHARS, in, int(text.size()), nullptr, 0, nullptr, &usedDefault);
    return usedDefault ? text.toUtf8() : inAnsiCodePage(text);
}

} // namespace

class ClipboardWinTest : public QObject
{
    Q_OBJECT

private slots:
    void copy_givesExactBytesAsCfTextAndTextAsUnicode_data();
    void copy_givesExactBytesAsCfTextAndTextAsUnicode();
    void otherProgramsText_reachesTheProgramAsItsBytes_data();
    void otherProgramsText_reachesTheProgramAsItsBytes();
    void unicodeOnlyText_reachesTheProgramInTheAnsiCodePage_data();
    void unicodeOnlyText_reachesTheProgramInTheAnsiCodePage();
    void dragOut_givesAnotherProgramTheExactBytes_data();
    void dragOut_givesAnotherProgramTheExactBytes();
};

void ClipboardWinTest::copy_givesExactBytesAsCfTextAndTextAsUnicode_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addRow("Windows-1252 byte") << QByteArray("caf\xe9 \x80");
    QTest::addRow("UTF-8") << QByteArray("gr\xc3\xbc\xc3\x9f \xe2\x82\xac");
    // Line feeds stay as they are: no CR is added.
    QTest::addRow("tab and line breaks") << QByteArray(" a\tb\nc\r\nd ");
    QTest::addRow("empty item keeps the clipboard") << QByteArray();
}

void ClipboardWinTest::copy_givesExactBytesAsCfTextAndTextAsUnicode()
{
    QFETCH(QByteArray, item);
    QVERIFY(putOnClipboard(CF_TEXT, QByteArray("before", 7)));
    DndTestHost host;
    host.setItems({"first", item});
    host.ListView1->setCurrentRow(1);
    host.Copy1Click();
    QCOMPARE(host.dialogs.errors, QStringList());

    if (item.isEmpty()) {
        QCOMPARE(clipboardBytes(CF_TEXT), std::optional<QByteArray>("before"));
        return;
    }
    const std::optional<QByteArray> text = clipboardBytes(CF_TEXT);
    QVERIFY(text);
    QCOMPARE(text->toHex(' '), item.toHex(' '));
    QCOMPARE(clipboardUnicodeText(), decodeItemText(item));
    // Between Tavrolin windows, the private type.
    QVERIFY(clipboardHasFormat(tavrolinItemMimeType()));
}

void ClipboardWinTest::otherProgramsText_reachesTheProgramAsItsBytes_data()
{
    QTest::addColumn<uint>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("CF_TEXT, Windows-1252 byte")
        << uint(CF_TEXT) << QByteArray("caf\xe9", 5) << QByteArray("caf\xe9");
    QTest::addRow("CF_TEXT, line break and tab kept")
        << uint(CF_TEXT) << QByteArray("a\r\nb\tc\n", 8) << QByteArray("a\r\nb\tc\n");
    QTest::addRow("CF_TEXT, cut at the first NUL")
        << uint(CF_TEXT) << QByteArray("ab\0cd\0", 6) << QByteArray("ab");
    QTest::addRow("CF_TEXT, UTF-8 bytes as they are")
        << uint(CF_TEXT) << QByteArray("\xc3\xa9\0", 3) << QByteArray("\xc3\xa9");
    // Unicode text: the ANSI code page's bytes of it.
    QTest::addRow("CF_UNICODETEXT")
        << uint(CF_UNICODETEXT) << unicodeBytes(QStringLiteral("caf\u00e9"))
        << inAnsiCodePage(QStringLiteral("caf\u00e9"));
}

void ClipboardWinTest::otherProgramsText_reachesTheProgramAsItsBytes()
{
    QFETCH(uint, format);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);
    DndTestHost host; // the program's drop target is set up
    host.resize(200, 200);
    host.setItems({"A"});
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.FormShow();
    QVERIFY(putOnClipboard(format, data));

    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    QVERIFY(clipboard);
    QVERIFY(offersText(clipboard));
    QCOMPARE(droppedText(clipboard).toHex(' '), expected.toHex(' '));

    // The same data dropped on the window in edit mode becomes an item.
    const QPoint below(5, 190);
    QDragEnterEvent enter(below, Qt::CopyAction, clipboard, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(below), Qt::CopyAction, clipboard, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &drop);
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(host.items(), (QByteArrayList{"A", expected}));
}

void ClipboardWinTest::unicodeOnlyText_reachesTheProgramInTheAnsiCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("accented letter") << QStringLiteral("caf\u00e9");
    QTest::addRow("line breaks kept as they are") << QStringLiteral("a\r\nb\nc");
    // Windows-1252 has no place for it: UTF-8, rather than a '?'.
    QTest::addRow("a letter the code page may lack") << QStringLiteral("\u0416\u65e5");
}

void ClipboardWinTest::unicodeOnlyText_reachesTheProgramInTheAnsiCodePage()
{
    QFETCH(QString, text);
    UnicodeOnlyData source(text);
    QCOMPARE(OleSetClipboard(&source), S_OK);
    const auto release = qScopeGuard([] { OleSetClipboard(nullptr); });
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    QVERIFY(clipboard);
    QVERIFY(offersText(clipboard));
    QCOMPARE(droppedText(clipboard).toHex(' '), programBytes(text).toHex(' '));
}

void ClipboardWinTest::dragOut_givesAnotherProgramTheExactBytes_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addRow("Windows-1252 byte") << QByteArray("caf\xe9 \x80");
    QTest::addRow("UTF-8") << QByteArray("gr\xc3\xbc\xc3\x9f \xe2\x82\xac");
    QTest::addRow("tab and line breaks") << QByteArray(" a\tb\nc\r\nd ");
}

// A real drag (the system's drag loop, the pointer and button moved by the
// system's input) from the list onto another program's window.
void ClipboardWinTest::dragOut_givesAnotherProgramTheExactBytes()
{
    QFETCH(QByteArray, item);
    DndTestHost host;
    host.setGeometry(40, 60, 200, 200);
    host.setItems({"first", item});
    host.EditMode = false;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.FormShow();

    OtherProgramsDropTarget target;
    // A window class of its own: a static control lets the pointer through.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TavrolinTestOtherProgram";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"other program",
        WS_POPUP | WS_VISIBLE, 400, 60, 200, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    QVERIFY(window);
    const auto destroy = qScopeGuard([window] {
        RevokeDragDrop(window);
        DestroyWindow(window);
    });
    QCOMPARE(RegisterDragDrop(window, &target), S_OK);

    const QPoint start = host.ListView1->viewport()->mapToGlobal(
        host.ListView1->visualItemRect(host.ListView1->item(1)).center());
    const QPoint end(500, 160);
    SetCursorPos(start.x(), start.y());
    QTest::qWait(100);
    // The button goes down on the item, the pointer moves (the list starts
    // the drag, whose loop runs inside that move), goes over to the other
    // window and the button is let go there: all by the system's input, as
    // a user does it, from a thread of its own while the drag loop runs.
    std::atomic<bool> released = false;
    std::thread user([&] {
        pressLeftButton(true);
        for (int step = 0; step <= 12; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            SetCursorPos(start.x() + (end.x() - start.x()) * step / 12,
                start.y() + (end.y() - start.y()) * step / 12);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pressLeftButton(false);
        released = true;
    });
    const auto join = qScopeGuard([&user] { user.join(); });
    QTRY_VERIFY_WITH_TIMEOUT(released && host.dragOutCount == 1, 10000);
    QTRY_COMPARE(host.lastDragResult, TDropTextSource::DragResult::Copied);
    QVERIFY(target.entered);
    QVERIFY(target.text);
    // The bytes and one NUL, in a block of exactly that size.
    QCOMPARE(target.text->toHex(' '), QByteArray(item + '\0').toHex(' '));
    QVERIFY(target.unicodeText);
    const QString text = decodeItemText(item);
    QCOMPARE(*target.unicodeText, unicodeBytes(text));
    QCOMPARE(host.items(), (QByteArrayList{"first", item}));
}

QTEST_MAIN(ClipboardWinTest)
#include "ClipboardWinTest.moc"
