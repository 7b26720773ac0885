<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <location filename="../src/app/CommandLine.cpp" line="+78"/>
        <source>usage: %1</source>
        <translation>Aufruf: %1</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>%1 needs the text of the item</source>
        <translation>%1 braucht den Text des Eintrags</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the text of an item is one line</source>
        <translation>der Text eines Eintrags ist eine Zeile</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 needs an item number</source>
        <translation>%1 braucht eine Eintragsnummer</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>bad item number %1: items count from 1</source>
        <translation>ungültige Eintragsnummer %1: Einträge werden ab 1 gezählt</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>unexpected argument %1</source>
        <translation>unerwartetes Argument %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>--file is given twice</source>
        <translation>--file ist zweimal angegeben</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>--file needs the name of a list</source>
        <translation>--file braucht den Namen einer Liste</translation>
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
        <translation>Aufruf: tavrolin [FILE]
       tavrolin -- FILE
       tavrolin VERB [--file FILE]

Ohne Verb startet das Fenster und öffnet die Liste FILE; nach &quot;--&quot; darf
FILE wie eine Option aussehen.

Ein Verb wirkt auf das zuletzt benutzte Tavrolin-Fenster. Läuft kein
Fenster, arbeiten --add, --print und --list auf der Liste selbst (FILE,
sonst die Liste der letzten Sitzung), und die anderen Verben starten
zuerst das Fenster, mit FILE, wenn angegeben.

  --add TEXT     TEXT als letzten Eintrag anfügen (die Liste des Fensters
                 hat dann ungespeicherte Änderungen)
  --copy N       Eintrag N in die Zwischenablage legen
  --insert N     Eintrag N dort einfügen, wo Sie gerade tippen
  --next         den nächsten Eintrag dort einfügen, wo Sie gerade tippen,
                 und weiterrücken
  --toggle       das Fenster anzeigen oder ausblenden
  --print N      Eintrag N ausgeben
  --list         alle Einträge ausgeben, einen pro Zeile
  --file FILE    die Liste, mit der gearbeitet wird, wenn kein Fenster läuft
  --help         diese Hilfe ausgeben

Einträge werden ab 1 gezählt.
</translation>
    </message>
</context>
<context>
    <name>DesktopRegistration</name>
    <message>
        <location filename="../src/settings/DesktopRegistration.cpp" line="+45"/>
        <source>Tavrolin cannot register itself to open .tvl files: %1 cannot be written. Lists still open and save as usual</source>
        <translation>Tavrolin kann sich nicht zum Öffnen von .tvl-Dateien eintragen: %1 kann nicht geschrieben werden. Listen lassen sich weiterhin wie gewohnt öffnen und speichern</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Tavrolin cannot register itself to open .tvl files: %1 is a link or a folder of another user, and is left as it is. Lists still open and save as usual</source>
        <translation>Tavrolin kann sich nicht zum Öffnen von .tvl-Dateien eintragen: %1 ist eine Verknüpfung oder ein Ordner eines anderen Benutzers und bleibt unverändert. Listen lassen sich weiterhin wie gewohnt öffnen und speichern</translation>
    </message>
    <message>
        <location line="+245"/>
        <source>Tavrolin cannot be registered to open .tvl files: the name of the folder it is installed in cannot be written in a desktop entry. Install it in a folder whose name is valid UTF-8 text</source>
        <translation>Tavrolin kann nicht zum Öffnen von .tvl-Dateien eingetragen werden: Der Name seines Installationsordners lässt sich nicht in einen Desktop-Eintrag schreiben. Installieren Sie es in einem Ordner, dessen Name gültiger UTF-8-Text ist</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <location filename="../src/document/Document.cpp" line="+27"/>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <location line="+34"/>
        <location line="+2"/>
        <source>Delete &quot;%1&quot;?</source>
        <translation>„%1“ löschen?</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete &quot;%1…&quot; (%2 characters)?</source>
        <translation>„%1…“ (%2 Zeichen) löschen?</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>(untitled)</source>
        <translation>(unbenannt)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 - Editing %2</source>
        <translation>%1 - Bearbeiten von %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>The file %1 was changed by another program. Overwrite it?</source>
        <translation>Die Datei %1 wurde von einem anderen Programm geändert. Überschreiben?</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Save %1?</source>
        <translation>%1 speichern?</translation>
    </message>
    <message>
        <location line="+126"/>
        <source>New Item</source>
        <translation>Neuer Eintrag</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+4"/>
        <source>Edit %1</source>
        <translation>%1 bearbeiten</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Delete %1</source>
        <translation>%1 löschen</translation>
    </message>
    <message>
        <location line="+44"/>
        <location line="+7"/>
        <source>Move %1</source>
        <translation>%1 verschieben</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Drop %1</source>
        <translation>%1 ablegen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Paste %1</source>
        <translation>%1 einfügen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Add items from %1</source>
        <translation>Einträge aus %1 hinzufügen</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <location filename="../src/platform/Errors.cpp" line="+16"/>
        <source>Cannot create file %1</source>
        <translation>Die Datei %1 kann nicht erstellt werden</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Cannot create file %1: it is now a symbolic link to %2, which is not followed. Save As saves the list elsewhere</source>
        <translation>Die Datei %1 kann nicht erstellt werden: Sie ist jetzt eine symbolische Verknüpfung auf %2, der nicht gefolgt wird. Mit „Speichern unter“ lässt sich die Liste anderswo speichern</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Cannot open file %1</source>
        <translation>Die Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Stream write error</source>
        <translation>Fehler beim Schreiben</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Die Daten für „%1“ konnten nicht gesetzt werden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Cannot open clipboard</source>
        <translation>Die Zwischenablage kann nicht geöffnet werden</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <location filename="../src/platform/SafeWrite.cpp" line="+295"/>
        <location filename="../src/platform/SafeWriteWin.cpp" line="+410"/>
        <location line="+177"/>
        <source>Stream write error. The new contents are kept in %1</source>
        <translation>Fehler beim Schreiben. Der neue Inhalt ist in %1 aufbewahrt</translation>
    </message>
    <message>
        <location filename="../src/settings/RegValue.cpp" line="+13"/>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Die Daten für „%1“ konnten nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+14"/>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Ungültiger Datentyp für „%1“</translation>
    </message>
    <message>
        <location filename="../src/settings/Registry.cpp" line="+303"/>
        <location line="+27"/>
        <location line="+13"/>
        <location filename="../src/settings/RegistryWin.cpp" line="+128"/>
        <location line="+14"/>
        <source>Failed to get data for the key</source>
        <translation>Die Daten des Schlüssels konnten nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>Guarded</name>
    <message>
        <location filename="../src/ui/common/Guarded.h" line="+39"/>
        <source>Out of memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
</context>
<context>
    <name>KeptItems</name>
    <message>
        <location filename="../src/document/KeptItems.cpp" line="+54"/>
        <source>The unsaved items of %1 were kept in %2 when the session ended</source>
        <translation>Die ungespeicherten Einträge von %1 wurden beim Ende der Sitzung in %2 aufbewahrt</translation>
    </message>
</context>
<context>
    <name>ListFileCommands</name>
    <message>
        <location filename="../src/document/ListFileCommands.cpp" line="+50"/>
        <source>The file %1 was changed by another program: the item was not added</source>
        <translation>Die Datei %1 wurde von einem anderen Programm geändert: Der Eintrag wurde nicht hinzugefügt</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>no item %1: the list has no items</source>
        <translation>kein Eintrag %1: Die Liste hat keine Einträge</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>no item %1: the list has 1 item</source>
        <translation>kein Eintrag %1: Die Liste hat 1 Eintrag</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>no item %1: the list has %n items</source>
        <translation>
            <numerusform>kein Eintrag %1: Die Liste hat %n Eintrag</numerusform>
            <numerusform>kein Eintrag %1: Die Liste hat %n Einträge</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainMenus</name>
    <message>
        <location filename="../src/ui/main/MainMenus.cpp" line="+28"/>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;New Item</source>
        <translation>Neuer &amp;Eintrag</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Edit Item</source>
        <translation>Eintrag &amp;bearbeiten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Delete Item</source>
        <translation>Eintrag &amp;löschen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Pa&amp;ste</source>
        <translation>E&amp;infügen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Move U&amp;p</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Move Do&amp;wn</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Edit Mode</source>
        <translation>&amp;Bearbeitungsmodus</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stay on &amp;Top</source>
        <translation>Immer im &amp;Vordergrund</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Font...</source>
        <translation>&amp;Schriftart...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Options...</source>
        <translation>&amp;Optionen...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Fi&amp;lter Items</source>
        <translation>Einträge &amp;filtern</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Insert on Click</source>
        <translation>&amp;Einfügen per Klick</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Next Item</source>
        <translation>&amp;Nächster Eintrag</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Insert O&amp;ptions...</source>
        <translation>Einfüge-O&amp;ptionen...</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Visit Home Page</source>
        <translation>&amp;Homepage besuchen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>QFontDialog</name>
    <message>
        <location filename="../src/ui/common/QtDesktopDialogs.cpp" line="+111"/>
        <source>Stri&amp;keout</source>
        <translation>&amp;Durchgestrichen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wr&amp;iting System</source>
        <translation>Schrifts&amp;ystem</translation>
    </message>
</context>
<context>
    <name>QtDesktopDialogs</name>
    <message>
        <location line="+21"/>
        <source>&amp;Colour...</source>
        <translation>&amp;Farbe...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Default colour</source>
        <translation>Standardfarbe</translation>
    </message>
</context>
<context>
    <name>RemoteClient</name>
    <message>
        <location filename="../src/app/RemoteClient.cpp" line="+51"/>
        <location line="+7"/>
        <source>the items could not be written out</source>
        <translation>die Einträge konnten nicht ausgegeben werden</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>no list to work on: give one with --file</source>
        <translation>keine Liste zum Bearbeiten: Geben Sie eine mit --file an</translation>
    </message>
</context>
<context>
    <name>RemoteService</name>
    <message>
        <location filename="../src/app/RemoteService.cpp" line="+166"/>
        <source>No method %1 with signature %2 in interface %3</source>
        <translation>Keine Methode %1 mit der Signatur %2 in der Schnittstelle %3</translation>
    </message>
    <message>
        <location line="+85"/>
        <source>end of the list: no next item</source>
        <translation>Ende der Liste: kein nächster Eintrag</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>No action %1</source>
        <translation>Keine Aktion %1</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Not a local file: %1</source>
        <translation>Keine lokale Datei: %1</translation>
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
        <translation>DBUS_SESSION_BUS_ADDRESS ist nicht gesetzt</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>cannot connect to %1</source>
        <translation>keine Verbindung zu %1 möglich</translation>
    </message>
    <message>
        <location filename="../src/app/WindowLinkDBus.cpp" line="+118"/>
        <location line="+98"/>
        <source>the window did not answer</source>
        <translation>das Fenster hat nicht geantwortet</translation>
    </message>
    <message>
        <location line="-40"/>
        <location line="+10"/>
        <source>no session bus: %1</source>
        <translation>kein Sitzungsbus: %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>the window could not be started: %1</source>
        <translation>das Fenster konnte nicht gestartet werden: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the window did not start</source>
        <translation>das Fenster ist nicht gestartet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the window did not start within 10 seconds</source>
        <translation>das Fenster ist nicht innerhalb von 10 Sekunden gestartet</translation>
    </message>
    <message>
        <location filename="../src/app/WindowLinkWin.cpp" line="+13"/>
        <source>no running window can be reached on this system</source>
        <translation>auf diesem System ist kein laufendes Fenster erreichbar</translation>
    </message>
</context>
<context>
    <name>tavrolin::ConflictCopyBar</name>
    <message>
        <location filename="../src/ui/main/ConflictCopyBar.cpp" line="+23"/>
        <source>&amp;Add Them</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Dismiss</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>A sync conflict copy of this list lies beside it: %1. It holds no item this list lacks.</source>
        <translation>Neben dieser Liste liegt eine Konfliktkopie der Synchronisierung: %1. Sie enthält keinen Eintrag, der dieser Liste fehlt.</translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>A sync conflict copy of this list lies beside it: %1. It holds %n item(s) this list lacks.</source>
        <translation>
            <numerusform>Neben dieser Liste liegt eine Konfliktkopie der Synchronisierung: %1. Sie enthält %n Eintrag, der dieser Liste fehlt.</numerusform>
            <numerusform>Neben dieser Liste liegt eine Konfliktkopie der Synchronisierung: %1. Sie enthält %n Einträge, die dieser Liste fehlen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tavrolin::FilterBar</name>
    <message>
        <location filename="../src/ui/main/FilterBar.cpp" line="+22"/>
        <location line="+1"/>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close the filter (Esc)</source>
        <translation>Filter schließen (Esc)</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>tavrolin::InsertOptionsBox</name>
    <message>
        <location filename="../src/ui/dialogs/InsertOptionsBox.cpp" line="+175"/>
        <source>Next Item</source>
        <translation>Nächster Eintrag</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show/Hide</source>
        <translation>Anzeigen/Ausblenden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Insert Item %1</source>
        <translation>Eintrag %1 einfügen</translation>
    </message>
    <message>
        <location line="-127"/>
        <source>Insert Options</source>
        <translation>Einfügeoptionen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&amp;Terminals paste with Ctrl+Shift+V; their window classes:</source>
        <translation>&amp;Terminals fügen mit Strg+Umschalt+V ein; ihre Fensterklassen:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Pause after each typed &amp;key (ms):</source>
        <translation>Pause nach jedem Tasten&amp;druck (ms):</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Nothing</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Enter</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>After each &amp;Next Item:</source>
        <translation>Nach jedem „&amp;Nächster Eintrag“:</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Insert by</source>
        <translation>Einfügen durch</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Pasting (Ctrl+V)</source>
        <translation>Ein&amp;fügen (Strg+V)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>T&amp;yping the keys</source>
        <translation>Tasten &amp;eintippen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Keys from any program</source>
        <translation>Tasten aus jedem Programm</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>The key %1 is given twice.</source>
        <translation>Die Taste %1 ist doppelt vergeben.</translation>
    </message>
</context>
<context>
    <name>tavrolin::ItemEditor</name>
    <message>
        <location filename="../src/ui/list/ItemEditor.cpp" line="+42"/>
        <source>Item text</source>
        <translation>Eintragstext</translation>
    </message>
    <message>
        <location line="+125"/>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>tavrolin::ItemInsertion</name>
    <message>
        <location filename="../src/ui/main/ItemInsertion.cpp" line="+122"/>
        <source>The key %1 is taken by another program: %2 has no key from other programs.</source>
        <translation>Die Taste %1 ist von einem anderen Programm belegt: „%2“ hat keine Taste, die aus anderen Programmen wirkt.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The key %1 cannot be used from other programs.</source>
        <translation>Die Taste %1 kann nicht aus anderen Programmen verwendet werden.</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>End of the list: no next item.</source>
        <translation>Ende der Liste: kein nächster Eintrag.</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>No window has the keyboard focus: the item is on the clipboard.</source>
        <translation>Kein Fenster hat den Tastaturfokus: Der Eintrag liegt in der Zwischenablage.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Tavrolin has the keyboard focus: the item is on the clipboard. Click where the text should go first.</source>
        <translation>Tavrolin hat den Tastaturfokus: Der Eintrag liegt in der Zwischenablage. Klicken Sie zuerst dorthin, wo der Text hin soll.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The focused window does not take keys from other programs (a Wayland window): the item is on the clipboard; paste it with Ctrl+V.</source>
        <translation>Das Fenster mit dem Fokus nimmt keine Tasten aus anderen Programmen an (ein Wayland-Fenster): Der Eintrag liegt in der Zwischenablage; fügen Sie ihn mit Strg+V ein.</translation>
    </message>
</context>
<context>
    <name>tavrolin::ItemListView</name>
    <message>
        <location filename="../src/ui/list/ItemListView.cpp" line="+180"/>
        <source>Items</source>
        <translation>Einträge</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Items, editing %1</source>
        <translation>Einträge, %1 wird bearbeitet</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Items, using %1</source>
        <translation>Einträge, %1 wird verwendet</translation>
    </message>
</context>
<context>
    <name>tavrolin::RecentListsMenu</name>
    <message>
        <location filename="../src/ui/main/RecentListsMenu.cpp" line="+28"/>
        <source>Recent &amp;Lists</source>
        <translation>Zu&amp;letzt verwendete Listen</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>&amp;Remove Missing Lists</source>
        <translation>&amp;Fehlende Listen entfernen</translation>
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
        <translation>Textdatei (*.txt)</translation>
    </message>
    <message>
        <location line="+678"/>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Redo %1</source>
        <translation>&amp;Wiederherstellen: %1</translation>
    </message>
</context>
<context>
    <name>tavrolin::TOptionsBox</name>
    <message>
        <location filename="../src/ui/dialogs/TOptionsBox.cpp" line="+62"/>
        <source>tvl file in the file manager New context menu</source>
        <translation>tvl-Datei im Dateimanager unter „Neu“</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>tvl file in %1 New context menu</source>
        <translation>tvl-Datei in %1 unter „Neu“</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Tavrolin Options</source>
        <translation>Tavrolin-Optionen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Remember size and position between sessions</source>
        <translation>Größe und Position zwischen Sitzungen merken</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Remember</source>
        <translation>&amp;Merken</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Do &amp;Not Remember</source>
        <translation>&amp;Nicht merken</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remember font between sessions</source>
        <translation>Schriftart zwischen Sitzungen merken</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>R&amp;emember</source>
        <translation>M&amp;erken</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>D&amp;o Not Remember</source>
        <translation>Ni&amp;cht merken</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Include</source>
        <translation>A&amp;ufnehmen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>&amp;Do Not Include</source>
        <translation>Nich&amp;t aufnehmen</translation>
    </message>
    <message>
        <location line="+59"/>
        <source>Include is not available: there is no templates folder. Create ~/Templates (or set XDG_TEMPLATES_DIR in ~/.config/user-dirs.dirs) to offer .tvl files there.</source>
        <translation>„Aufnehmen“ ist nicht verfügbar: Es gibt keinen Vorlagenordner. Legen Sie ~/Templates an (oder setzen Sie XDG_TEMPLATES_DIR in ~/.config/user-dirs.dirs), um dort .tvl-Dateien anzubieten.</translation>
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
        <translation>Version %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
</context>
</TS>
