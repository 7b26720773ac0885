<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>CommandLine</name>
    <message>
        <location filename="../src/app/CommandLine.cpp" line="+78"/>
        <source>usage: %1</source>
        <translation>使い方: %1</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>%1 needs the text of the item</source>
        <translation>%1 には項目のテキストが必要です</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the text of an item is one line</source>
        <translation>項目のテキストは 1 行です</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 needs an item number</source>
        <translation>%1 には項目の番号が必要です</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>bad item number %1: items count from 1</source>
        <translation>項目の番号 %1 が正しくありません: 項目は 1 から数えます</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>unexpected argument %1</source>
        <translation>予期しない引数 %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>--file is given twice</source>
        <translation>--file が 2 回指定されています</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>--file needs the name of a list</source>
        <translation>--file にはリストの名前が必要です</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>usage: tavrolin [FILE]
       tavrolin -- FILE
       tavrolin VERB [--file FILE]

Without a verb the window starts and opens the list FILE; after &quot;--&quot;
FILE may look like an option.

A verb acts on the Tavrolin window used last. Where no window runs,
--add, --print and --list work on the list itself (FILE, else the list
kept from the last session), and the other verbs start the window
first, with FILE when given.

  --add TEXT     add TEXT as the last item (the window&apos;s list then has
                 unsaved changes)
  --copy N       put item N on the clipboard
  --insert N     insert item N where you are typing
  --next         insert the next item where you are typing, and move on
  --toggle       show the window, or hide it
  --print N      print item N
  --list         print every item, one a line
  --file FILE    the list to work on when no window runs
  --help         print this help

Items count from 1.
</source>
        <translation>使い方: tavrolin [FILE]
        tavrolin -- FILE
        tavrolin VERB [--file FILE]

VERB を付けないとウィンドウが起動し、リスト FILE を開きます。&quot;--&quot; の後の
FILE はオプションのような名前でもかまいません。

VERB は最後に使った Tavrolin のウィンドウに働きます。ウィンドウが動いて
いないときは、--add、--print、--list はリストそのもの (FILE、なければ前回の
セッションのリスト) に働き、ほかの VERB はまずウィンドウを起動します
(FILE を指定したときはそれを開いて)。

  --add TEXT     TEXT を最後の項目として追加 (ウィンドウのリストは未保存の
                 変更ありになります)
  --copy N       項目 N をクリップボードに入れる
  --insert N     項目 N を入力中の場所に挿入
  --next         次の項目を入力中の場所に挿入し、その次へ進む
  --toggle       ウィンドウを表示する、または隠す
  --print N      項目 N を出力
  --list         すべての項目を 1 行に 1 つずつ出力
  --file FILE    ウィンドウが動いていないときに使うリスト
  --help         このヘルプを出力

項目は 1 から数えます。
</translation>
    </message>
</context>
<context>
    <name>DesktopRegistration</name>
    <message>
        <location filename="../src/settings/DesktopRegistration.cpp" line="+45"/>
        <source>Tavrolin cannot register itself to open .tvl files: %1 cannot be written. Lists still open and save as usual</source>
        <translation>Tavrolin を .tvl ファイルを開くプログラムとして登録できません: %1 に書き込めません。リストはこれまでどおり開いて保存できます</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Tavrolin cannot register itself to open .tvl files: %1 is a link or a folder of another user, and is left as it is. Lists still open and save as usual</source>
        <translation>Tavrolin を .tvl ファイルを開くプログラムとして登録できません: %1 はリンクか別のユーザーのフォルダーなので、そのままにします。リストはこれまでどおり開いて保存できます</translation>
    </message>
    <message>
        <location line="+245"/>
        <source>Tavrolin cannot be registered to open .tvl files: the name of the folder it is installed in cannot be written in a desktop entry. Install it in a folder whose name is valid UTF-8 text</source>
        <translation>Tavrolin を .tvl ファイルを開くプログラムとして登録できません: インストール先フォルダーの名前をデスクトップ エントリーに書けません。名前が正しい UTF-8 テキストのフォルダーにインストールしてください</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <location filename="../src/document/Document.cpp" line="+27"/>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <location line="+34"/>
        <location line="+2"/>
        <source>Delete &quot;%1&quot;?</source>
        <translation>「%1」を削除しますか?</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete &quot;%1…&quot; (%2 characters)?</source>
        <translation>「%1…」(%2 文字) を削除しますか?</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>(untitled)</source>
        <translation>(無題)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 - Editing %2</source>
        <translation>%1 - %2 を編集中</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>The file %1 was changed by another program. Overwrite it?</source>
        <translation>ファイル %1 は別のプログラムによって変更されました。上書きしますか?</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Save %1?</source>
        <translation>%1 を保存しますか?</translation>
    </message>
    <message>
        <location line="+126"/>
        <source>New Item</source>
        <translation>新しい項目</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+4"/>
        <source>Edit %1</source>
        <translation>%1 を編集</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Delete %1</source>
        <translation>%1 を削除</translation>
    </message>
    <message>
        <location line="+44"/>
        <location line="+7"/>
        <source>Move %1</source>
        <translation>%1 を移動</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Drop %1</source>
        <translation>%1 をドロップ</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Paste %1</source>
        <translation>%1 を貼り付け</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Add items from %1</source>
        <translation>%1 から項目を追加</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <location filename="../src/platform/Errors.cpp" line="+16"/>
        <source>Cannot create file %1</source>
        <translation>ファイル %1 を作成できません</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Cannot create file %1: it is now a symbolic link to %2, which is not followed. Save As saves the list elsewhere</source>
        <translation>ファイル %1 を作成できません: いまは %2 へのシンボリック リンクで、リンク先はたどりません。[名前を付けて保存] で別の場所に保存できます</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Cannot open file %1</source>
        <translation>ファイル %1 を開けません</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Stream write error</source>
        <translation>書き込みエラー</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>List index out of bounds (%1)</source>
        <translation>リストのインデックスが範囲外です (%1)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>「%1」のデータを設定できませんでした</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Cannot open clipboard</source>
        <translation>クリップボードを開けません</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>.</source>
        <translation>。</translation>
    </message>
    <message>
        <location filename="../src/platform/SafeWrite.cpp" line="+295"/>
        <location filename="../src/platform/SafeWriteWin.cpp" line="+410"/>
        <location line="+177"/>
        <source>Stream write error. The new contents are kept in %1</source>
        <translation>書き込みエラー。新しい内容は %1 に残してあります</translation>
    </message>
    <message>
        <location filename="../src/settings/RegValue.cpp" line="+13"/>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>「%1」のデータを取得できませんでした</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+14"/>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>「%1」のデータ型が正しくありません</translation>
    </message>
    <message>
        <location filename="../src/settings/Registry.cpp" line="+303"/>
        <location line="+27"/>
        <location line="+13"/>
        <location filename="../src/settings/RegistryWin.cpp" line="+128"/>
        <location line="+14"/>
        <source>Failed to get data for the key</source>
        <translation>キーのデータを取得できませんでした</translation>
    </message>
</context>
<context>
    <name>Guarded</name>
    <message>
        <location filename="../src/ui/common/Guarded.h" line="+39"/>
        <source>Out of memory</source>
        <translation>メモリが足りません</translation>
    </message>
</context>
<context>
    <name>KeptItems</name>
    <message>
        <location filename="../src/document/KeptItems.cpp" line="+54"/>
        <source>The unsaved items of %1 were kept in %2 when the session ended</source>
        <translation>セッションの終了時に、%1 の未保存の項目を %2 に残しました</translation>
    </message>
</context>
<context>
    <name>ListFileCommands</name>
    <message>
        <location filename="../src/document/ListFileCommands.cpp" line="+50"/>
        <source>The file %1 was changed by another program: the item was not added</source>
        <translation>ファイル %1 は別のプログラムによって変更されました: 項目は追加していません</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>no item %1: the list has no items</source>
        <translation>項目 %1 はありません: リストに項目がありません</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>no item %1: the list has 1 item</source>
        <translation>項目 %1 はありません: リストの項目は 1 つです</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>no item %1: the list has %n items</source>
        <translation>
            <numerusform>項目 %1 はありません: リストの項目は %n 個です</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainMenus</name>
    <message>
        <location filename="../src/ui/main/MainMenus.cpp" line="+28"/>
        <source>&amp;New</source>
        <translation>新規(&amp;N)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Save</source>
        <translation>上書き保存(&amp;S)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save &amp;As...</source>
        <translation>名前を付けて保存(&amp;A)...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Redo</source>
        <translation>やり直し(&amp;R)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;New Item</source>
        <translation>新しい項目(&amp;N)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Edit Item</source>
        <translation>項目を編集(&amp;E)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Delete Item</source>
        <translation>項目を削除(&amp;D)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Pa&amp;ste</source>
        <translation>貼り付け(&amp;S)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Move U&amp;p</source>
        <translation>上へ移動(&amp;P)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Move Do&amp;wn</source>
        <translation>下へ移動(&amp;W)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Edit Mode</source>
        <translation>編集モード(&amp;E)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stay on &amp;Top</source>
        <translation>常に手前に表示(&amp;T)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Font...</source>
        <translation>フォント(&amp;F)...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Options...</source>
        <translation>オプション(&amp;O)...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Fi&amp;lter Items</source>
        <translation>項目を絞り込む(&amp;L)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Insert on Click</source>
        <translation>クリックで挿入(&amp;I)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Next Item</source>
        <translation>次の項目(&amp;N)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Insert O&amp;ptions...</source>
        <translation>挿入オプション(&amp;P)...</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Contents</source>
        <translation>目次(&amp;C)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Visit Home Page</source>
        <translation>ホームページを開く(&amp;V)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;About...</source>
        <translation>バージョン情報(&amp;A)...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
</context>
<context>
    <name>QFontDialog</name>
    <message>
        <location filename="../src/ui/common/QtDesktopDialogs.cpp" line="+111"/>
        <source>Stri&amp;keout</source>
        <translation>取り消し線(&amp;K)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wr&amp;iting System</source>
        <translation>言語(&amp;I)</translation>
    </message>
</context>
<context>
    <name>QtDesktopDialogs</name>
    <message>
        <location line="+21"/>
        <source>&amp;Colour...</source>
        <translation>色(&amp;C)...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Default colour</source>
        <translation>既定の色</translation>
    </message>
</context>
<context>
    <name>RemoteClient</name>
    <message>
        <location filename="../src/app/RemoteClient.cpp" line="+51"/>
        <location line="+7"/>
        <source>the items could not be written out</source>
        <translation>項目を出力できませんでした</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>no list to work on: give one with --file</source>
        <translation>対象のリストがありません: --file で指定してください</translation>
    </message>
</context>
<context>
    <name>RemoteService</name>
    <message>
        <location filename="../src/app/RemoteService.cpp" line="+166"/>
        <source>No method %1 with signature %2 in interface %3</source>
        <translation>インターフェース %3 にシグネチャ %2 のメソッド %1 はありません</translation>
    </message>
    <message>
        <location line="+85"/>
        <source>end of the list: no next item</source>
        <translation>リストの最後です: 次の項目はありません</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>No action %1</source>
        <translation>アクション %1 はありません</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Not a local file: %1</source>
        <translation>ローカル ファイルではありません: %1</translation>
    </message>
</context>
<context>
    <name>TmvAboutBox</name>
    <message>
        <location filename="../src/ui/dialogs/TmvAboutBox.cpp" line="+273"/>
        <source>https://morvane.example/tavrolin</source>
        <translation>https://morvane.example/tavrolin</translation>
    </message>
</context>
<context>
    <name>WindowLink</name>
    <message>
        <location filename="../src/app/SessionBus.cpp" line="+88"/>
        <source>DBUS_SESSION_BUS_ADDRESS is not set</source>
        <translation>DBUS_SESSION_BUS_ADDRESS が設定されていません</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>cannot connect to %1</source>
        <translation>%1 に接続できません</translation>
    </message>
    <message>
        <location filename="../src/app/WindowLinkDBus.cpp" line="+118"/>
        <location line="+98"/>
        <source>the window did not answer</source>
        <translation>ウィンドウが応答しませんでした</translation>
    </message>
    <message>
        <location line="-40"/>
        <location line="+10"/>
        <source>no session bus: %1</source>
        <translation>セッション バスがありません: %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>the window could not be started: %1</source>
        <translation>ウィンドウを起動できませんでした: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the window did not start</source>
        <translation>ウィンドウが起動しませんでした</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the window did not start within 10 seconds</source>
        <translation>ウィンドウが 10 秒以内に起動しませんでした</translation>
    </message>
    <message>
        <location filename="../src/app/WindowLinkWin.cpp" line="+13"/>
        <source>no running window can be reached on this system</source>
        <translation>このシステムでは実行中のウィンドウに接続できません</translation>
    </message>
</context>
<context>
    <name>tavrolin::ConflictCopyBar</name>
    <message>
        <location filename="../src/ui/main/ConflictCopyBar.cpp" line="+23"/>
        <source>&amp;Add Them</source>
        <translation>追加(&amp;A)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Dismiss</source>
        <translation>閉じる(&amp;D)</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>A sync conflict copy of this list lies beside it: %1. It holds no item this list lacks.</source>
        <translation>このリストの隣に同期の競合コピーがあります: %1。このリストにない項目はありません。</translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>A sync conflict copy of this list lies beside it: %1. It holds %n item(s) this list lacks.</source>
        <translation>
            <numerusform>このリストの隣に同期の競合コピーがあります: %1。このリストにない項目が %n 個あります。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tavrolin::FilterBar</name>
    <message>
        <location filename="../src/ui/main/FilterBar.cpp" line="+22"/>
        <location line="+1"/>
        <source>Filter</source>
        <translation>フィルター</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close the filter (Esc)</source>
        <translation>フィルターを閉じる (Esc)</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>%1 of %2</source>
        <translation>%2 件中 %1 件</translation>
    </message>
</context>
<context>
    <name>tavrolin::InsertOptionsBox</name>
    <message>
        <location filename="../src/ui/dialogs/InsertOptionsBox.cpp" line="+175"/>
        <source>Next Item</source>
        <translation>次の項目</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show/Hide</source>
        <translation>表示/非表示</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Insert Item %1</source>
        <translation>項目 %1 を挿入</translation>
    </message>
    <message>
        <location line="-127"/>
        <source>Insert Options</source>
        <translation>挿入オプション</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&amp;Terminals paste with Ctrl+Shift+V; their window classes:</source>
        <translation>Ctrl+Shift+V で貼り付ける端末のウィンドウ クラス(&amp;T):</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Pause after each typed &amp;key (ms):</source>
        <translation>キー入力ごとの待ち時間 (ミリ秒)(&amp;K):</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Nothing</source>
        <translation>なし</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>After each &amp;Next Item:</source>
        <translation>[次の項目] の後に送るキー(&amp;N):</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Insert by</source>
        <translation>挿入方法</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Pasting (Ctrl+V)</source>
        <translation>貼り付け (Ctrl+V)(&amp;P)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>T&amp;yping the keys</source>
        <translation>キー入力(&amp;Y)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Keys from any program</source>
        <translation>どのプログラムからでも使えるキー</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>The key %1 is given twice.</source>
        <translation>キー %1 が重複しています。</translation>
    </message>
</context>
<context>
    <name>tavrolin::ItemEditor</name>
    <message>
        <location filename="../src/ui/list/ItemEditor.cpp" line="+42"/>
        <source>Item text</source>
        <translation>項目のテキスト</translation>
    </message>
    <message>
        <location line="+125"/>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Redo</source>
        <translation>やり直し(&amp;R)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cu&amp;t</source>
        <translation>切り取り(&amp;T)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Paste</source>
        <translation>貼り付け(&amp;P)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Select All</source>
        <translation>すべて選択</translation>
    </message>
</context>
<context>
    <name>tavrolin::ItemInsertion</name>
    <message>
        <location filename="../src/ui/main/ItemInsertion.cpp" line="+122"/>
        <source>The key %1 is taken by another program: %2 has no key from other programs.</source>
        <translation>キー %1 は別のプログラムが使用中です: [%2] は他のプログラムから使えるキーがありません。</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The key %1 cannot be used from other programs.</source>
        <translation>キー %1 は他のプログラムからは使えません。</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>End of the list: no next item.</source>
        <translation>リストの最後です: 次の項目はありません。</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>No window has the keyboard focus: the item is on the clipboard.</source>
        <translation>キーボード フォーカスのあるウィンドウがありません: 項目はクリップボードにあります。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Tavrolin has the keyboard focus: the item is on the clipboard. Click where the text should go first.</source>
        <translation>Tavrolin にキーボード フォーカスがあります: 項目はクリップボードにあります。先にテキストを入れる場所をクリックしてください。</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The focused window does not take keys from other programs (a Wayland window): the item is on the clipboard; paste it with Ctrl+V.</source>
        <translation>フォーカスのあるウィンドウは他のプログラムからのキーを受け付けません (Wayland のウィンドウ): 項目はクリップボードにあります。Ctrl+V で貼り付けてください。</translation>
    </message>
</context>
<context>
    <name>tavrolin::ItemListView</name>
    <message>
        <location filename="../src/ui/list/ItemListView.cpp" line="+180"/>
        <source>Items</source>
        <translation>項目</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Items, editing %1</source>
        <translation>項目、%1 を編集中</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Items, using %1</source>
        <translation>項目、%1 を使用中</translation>
    </message>
</context>
<context>
    <name>tavrolin::RecentListsMenu</name>
    <message>
        <location filename="../src/ui/main/RecentListsMenu.cpp" line="+28"/>
        <source>Recent &amp;Lists</source>
        <translation>最近使ったリスト(&amp;L)</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>&amp;Remove Missing Lists</source>
        <translation>見つからないリストを削除(&amp;R)</translation>
    </message>
</context>
<context>
    <name>tavrolin::TForm1</name>
    <message>
        <location filename="../src/ui/main/TForm1.cpp" line="+60"/>
        <source>Tavrolin (*.tvl)</source>
        <translation>Tavrolin (*.tvl)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Text File (*.txt)</source>
        <translation>テキスト ファイル (*.txt)</translation>
    </message>
    <message>
        <location line="+678"/>
        <source>&amp;Undo %1</source>
        <translation>元に戻す(&amp;U): %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Redo %1</source>
        <translation>やり直し(&amp;R): %1</translation>
    </message>
</context>
<context>
    <name>tavrolin::TOptionsBox</name>
    <message>
        <location filename="../src/ui/dialogs/TOptionsBox.cpp" line="+62"/>
        <source>tvl file in the file manager New context menu</source>
        <translation>ファイル マネージャーの [新規作成] に tvl ファイル</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>tvl file in %1 New context menu</source>
        <translation>%1 の [新規作成] に tvl ファイル</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Tavrolin Options</source>
        <translation>Tavrolin のオプション</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Remember size and position between sessions</source>
        <translation>サイズと位置をセッション間で記憶</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Remember</source>
        <translation>記憶する(&amp;R)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Do &amp;Not Remember</source>
        <translation>記憶しない(&amp;N)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remember font between sessions</source>
        <translation>フォントをセッション間で記憶</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>R&amp;emember</source>
        <translation>記憶する(&amp;E)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>D&amp;o Not Remember</source>
        <translation>記憶しない(&amp;O)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Include</source>
        <translation>表示する(&amp;I)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>&amp;Do Not Include</source>
        <translation>表示しない(&amp;D)</translation>
    </message>
    <message>
        <location line="+59"/>
        <source>Include is not available: there is no templates folder. Create ~/Templates (or set XDG_TEMPLATES_DIR in ~/.config/user-dirs.dirs) to offer .tvl files there.</source>
        <translation>[表示する] は使えません: テンプレート フォルダーがありません。~/Templates を作成する (または ~/.config/user-dirs.dirs で XDG_TEMPLATES_DIR を設定する) と、そこに .tvl ファイルを表示できます。</translation>
    </message>
</context>
<context>
    <name>tavrolin::TmvAboutBox</name>
    <message>
        <location filename="../src/ui/dialogs/TmvAboutBox.cpp" line="-176"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>Version %1</source>
        <translation>バージョン %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>About %1</source>
        <translation>%1 のバージョン情報</translation>
    </message>
</context>
</TS>
