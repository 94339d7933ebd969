<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!--
  The application's Italian string table. One <message> per key: <source> is
  the key exactly as the code asks for it, <translation> the text shown.
  Everything between the tags counts: a line break, an accent or a blank at
  the end of a key is part of it (write "&amp;" and "&lt;" for & and <).
  Keep both tables in step: every key belongs in both files.
-->
<TS version="2.1" language="it_IT">
<context>
    <name>Localizable</name>
    <message>
        <source>lingua</source>
        <translation>italiano</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Altro</source>
        <translation>Altro</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Attenzione</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>SegnalaMeteo</source>
        <translation>Segnala il meteo</translation>
    </message>
    <message>
        <source>Località non trovata.
Ti invitiamo a riprovare più tardi.</source>
        <translation>Località non trovata.
Ti invitiamo a riprovare più tardi.</translation>
    </message>
    <message>
        <source>Non ci sono segnalazioni meteo recenti.
 Segnala tu il tempo!</source>
        <translation>Non ci sono segnalazioni meteo recenti.
 Segnala tu il tempo!</translation>
    </message>
    <message>
        <source>Segnalazioni realtime per la giornata di </source>
        <translation>Segnalazioni realtime per la giornata di </translation>
    </message>
</context>
</TS>
