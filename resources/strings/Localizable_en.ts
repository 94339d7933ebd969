<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!--
  The application's English string table. One <message> per key: <source> is
  the key exactly as the code asks for it, <translation> the text shown.
  Everything between the tags counts: a line break, an accent or a blank at
  the end of a key is part of it (write "&amp;" and "&lt;" for & and <).
  Keep both tables in step: every key belongs in both files.
-->
<TS version="2.1" language="en_GB">
<context>
    <name>Localizable</name>
    <message>
        <source>lingua</source>
        <translation>english</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Altro</source>
        <translation>More</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Attenzione</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>SegnalaMeteo</source>
        <translation>Report the weather</translation>
    </message>
    <message>
        <source>Località non trovata.
Ti invitiamo a riprovare più tardi.</source>
        <translation>Location not found.
Please try again later.</translation>
    </message>
    <message>
        <source>Non ci sono segnalazioni meteo recenti.
 Segnala tu il tempo!</source>
        <translation>There are no recent weather reports.
 Report the weather yourself!</translation>
    </message>
    <message>
        <source>Segnalazioni realtime per la giornata di </source>
        <translation>Real-time reports for </translation>
    </message>
</context>
</TS>
