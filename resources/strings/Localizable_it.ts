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
        <translation>Segnala meteo</translation>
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
        <source>Tratti della</source>
        <translation>Tratti della</translation>
    </message>
    <message>
        <source>Caselli di questo tratto</source>
        <translation>Caselli di questo tratto</translation>
    </message>
    <message>
        <source>Segnalazioni realtime per la giornata di oggi</source>
        <translation>Segnalazioni realtime per la giornata di oggi</translation>
    </message>
    <message>
        <source>Segnalazioni realtime per la giornata di </source>
        <translation>Segnalazioni realtime per la giornata di </translation>
    </message>
    <message>
        <source>Preferiti</source>
        <translation>Preferiti</translation>
    </message>
    <message>
        <source>Cerca</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>Posizione</source>
        <translation>Vicino a te</translation>
    </message>
    <message>
        <source>PrevisioniVideo</source>
        <translation>Previsioni video</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Satellite</translation>
    </message>
    <message>
        <source>Radar</source>
        <translation>Radar</translation>
    </message>
    <message>
        <source>Traffico</source>
        <translation>Traffico</translation>
    </message>
    <message>
        <source>Contattaci</source>
        <translation>Contattaci</translation>
    </message>
    <message>
        <source>Informazioni</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Impostazioni</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Località in Italia</source>
        <translation>Località in Italia</translation>
    </message>
    <message>
        <source>Località nel Mondo</source>
        <translation>Località nel Mondo</translation>
    </message>
    <message>
        <source>Mari, spiagge e spot surf</source>
        <translation>Mari, spiagge e spot surf</translation>
    </message>
    <message>
        <source>Neve e impianti sciistici</source>
        <translation>Neve e impianti sciistici</translation>
    </message>
    <message>
        <source>Strade e Autostrade</source>
        <translation>Strade e Autostrade</translation>
    </message>
    <message>
        <source>Webcam e segnalazioni meteo</source>
        <translation>Webcam e segnalazioni meteo</translation>
    </message>
    <message>
        <source>Città</source>
        <translation>Città</translation>
    </message>
    <message>
        <source>Mare</source>
        <translation>Mare</translation>
    </message>
    <message>
        <source>Neve</source>
        <translation>Neve</translation>
    </message>
    <message>
        <source>Strade</source>
        <translation>Strade</translation>
    </message>
    <message>
        <source>città italiane o estere</source>
        <translation>città italiane o estere</translation>
    </message>
    <message>
        <source>spiagge, mari e surf</source>
        <translation>spiagge, mari e surf</translation>
    </message>
    <message>
        <source>località sciistiche</source>
        <translation>località sciistiche</translation>
    </message>
    <message>
        <source>strade, tratti e caselli</source>
        <translation>strade, tratti e caselli</translation>
    </message>
    <message>
        <source>webcam e segnalazioni realtime</source>
        <translation>webcam e segnalazioni realtime</translation>
    </message>
    <message>
        <source>Non è stato possibile ottenere la posizione geografica.</source>
        <translation>Non è stato possibile ottenere la posizione geografica.</translation>
    </message>
    <message>
        <source>ImgNonDisponibile</source>
        <translation>Immagine non disponibile</translation>
    </message>
    <message>
        <source>ConnessioneNonDisponibile</source>
        <translation>Connessione non disponibile. Riprova più tardi.</translation>
    </message>
    <message>
        <source>ErroreAnalisiDati</source>
        <translation>Errore nell&apos;analisi dei dati ricevuti.</translation>
    </message>
    <message>
        <source>Ora</source>
        <translation>Ora</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Onda</source>
        <translation>Onda</translation>
    </message>
    <message>
        <source>T°C</source>
        <translation>T°C</translation>
    </message>
    <message>
        <source>T. F</source>
        <translation>T. F</translation>
    </message>
    <message>
        <source>Precipitazioni</source>
        <translation>Precipitazioni</translation>
    </message>
    <message>
        <source>Periodo</source>
        <translation>Periodo</translation>
    </message>
    <message>
        <source>Vento (nodi)</source>
        <translation>Vento (nodi)</translation>
    </message>
    <message>
        <source>Vento (km/h)</source>
        <translation>Vento (km/h)</translation>
    </message>
    <message>
        <source>0° (m)</source>
        <translation>0° (m)</translation>
    </message>
    <message>
        <source>Neve (m)</source>
        <translation>Neve (m)</translation>
    </message>
    <message>
        <source>W. chill</source>
        <translation>W. chill</translation>
    </message>
    <message>
        <source>Aggiungi ai preferiti</source>
        <translation>Aggiungi ai preferiti</translation>
    </message>
    <message>
        <source>Rimuovi dai preferiti</source>
        <translation>Rimuovi dai preferiti</translation>
    </message>
    <message>
        <source>Sole e Luna</source>
        <translation>Sole e Luna</translation>
    </message>
    <message>
        <source>Previsioni Neve</source>
        <translation>Previsioni neve</translation>
    </message>
    <message>
        <source>Segnalazioni Meteo</source>
        <translation>Segnalazioni meteo</translation>
    </message>
    <message>
        <source>Webcam</source>
        <translation>Webcam</translation>
    </message>
    <message>
        <source>Previsioni complete</source>
        <translation>Previsioni complete</translation>
    </message>
    <message>
        <source>Ulteriori informazioni</source>
        <translation>Ulteriori informazioni</translation>
    </message>
    <message>
        <source>Indietro</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Aggiorna</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>sole_sorge</source>
        <translation>Alba</translation>
    </message>
    <message>
        <source>sole_tramonta</source>
        <translation>Tramonto</translation>
    </message>
    <message>
        <source>luna_leva</source>
        <translation>Sorge</translation>
    </message>
    <message>
        <source>luna_cala</source>
        <translation>Tramonta</translation>
    </message>
    <message>
        <source>fase_lunare</source>
        <translation>Fase lunare</translation>
    </message>
    <message>
        <source>temperatura</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>windchill</source>
        <translation>Wind chill</translation>
    </message>
    <message>
        <source>indicecalore</source>
        <translation>Indice di calore</translation>
    </message>
    <message>
        <source>wind</source>
        <translation>Vento</translation>
    </message>
    <message>
        <source>precipitazioni</source>
        <translation>Precipitazioni</translation>
    </message>
    <message>
        <source>umidita</source>
        <translation>Umidità</translation>
    </message>
    <message>
        <source>pressione</source>
        <translation>Pressione</translation>
    </message>
    <message>
        <source>visibilita</source>
        <translation>Visibilità</translation>
    </message>
    <message>
        <source>quotazero</source>
        <translation>Quota zero</translation>
    </message>
    <message>
        <source>quotaneve</source>
        <translation>Quota neve</translation>
    </message>
    <message>
        <source>indiceuv</source>
        <translation>Indice UV</translation>
    </message>
    <message>
        <source>DescrizioneApp</source>
        <translation>Tavrelo ti porta le previsioni del tempo di migliaia di località: città, spiagge, piste da sci e strade, con mare, neve, webcam, immagini dal satellite e dai radar, video e notizie sul traffico.</translation>
    </message>
    <message>
        <source>VersioneApp</source>
        <translation>Versione </translation>
    </message>
    <message>
        <source>Recensisci</source>
        <translation>Lascia una recensione</translation>
    </message>
    <message>
        <source>SitoWeb</source>
        <translation>Visita il sito web</translation>
    </message>
    <message>
        <source>nodi</source>
        <translation>nodi</translation>
    </message>
    <message>
        <source>Temperatura</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Velocità del vento</source>
        <translation>Velocità del vento</translation>
    </message>
    <message>
        <source>Velocità del vento Previsioni Marine</source>
        <translation>Velocità del vento delle previsioni marine</translation>
    </message>
    <message>
        <source>ore</source>
        <translation>ore</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Ottengo la posizione geografica</source>
        <translation>Ottengo la posizione geografica...</translation>
    </message>
    <message>
        <source>ConnessioneCacheNonDisponibile</source>
        <translation>Connessione non disponibile e nessun dato recente salvato.
Riprova più tardi.</translation>
    </message>
    <message>
        <source>Premi qui per le opzioni</source>
        <translation>Premi qui per le opzioni</translation>
    </message>
    <message>
        <source>Aperti</source>
        <translation>Aperti</translation>
    </message>
    <message>
        <source>su</source>
        <translation>su</translation>
    </message>
    <message>
        <source>Non disponibile</source>
        <translation>Non disponibile</translation>
    </message>
    <message>
        <source>VENTO</source>
        <translation>VENTO</translation>
    </message>
    <message>
        <source>MARE</source>
        <translation>MARE</translation>
    </message>
    <message>
        <source>TEMPERATURA ACQUA</source>
        <translation>TEMPERATURA ACQUA</translation>
    </message>
    <message>
        <source>PERIODO ONDA</source>
        <translation>PERIODO ONDA</translation>
    </message>
    <message>
        <source>NEVE AL SUOLO</source>
        <translation>NEVE AL SUOLO</translation>
    </message>
    <message>
        <source>IMPIANTI</source>
        <translation>IMPIANTI</translation>
    </message>
    <message>
        <source>SituazioneMeteo</source>
        <translation>Situazione meteo</translation>
    </message>
    <message>
        <source>Località</source>
        <translation>Località</translation>
    </message>
    <message>
        <source>Umidità</source>
        <translation>Umidità (%)</translation>
    </message>
    <message>
        <source>Pressione</source>
        <translation>Pressione (hPa)</translation>
    </message>
    <message>
        <source>Vento-direzione</source>
        <translation>Direzione vento</translation>
    </message>
    <message>
        <source>Vento-intensità</source>
        <translation>Vento (km/h)</translation>
    </message>
    <message>
        <source>Visibilità</source>
        <translation>Visibilità</translation>
    </message>
    <message>
        <source>ZonaCittà</source>
        <translation>Zona città</translation>
    </message>
    <message>
        <source>Altitudine</source>
        <translation>Altitudine (m)</translation>
    </message>
    <message>
        <source>I tuoi dati</source>
        <translation>I tuoi dati</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>infoUsoEmail</source>
        <translation>L'indirizzo e-mail non viene pubblicato: serve solo a contattarti per la segnalazione.</translation>
    </message>
    <message>
        <source>Invia</source>
        <translation>Invia</translation>
    </message>
    <message>
        <source>IndicareLocalità</source>
        <translation>Indica la località della segnalazione.</translation>
    </message>
    <message>
        <source>IndicareMeteo</source>
        <translation>Indica il tempo che fa.</translation>
    </message>
    <message>
        <source>IndicareNomeECognome</source>
        <translation>Indica nome e cognome.</translation>
    </message>
    <message>
        <source>IndicareEmail</source>
        <translation>Indica il tuo indirizzo e-mail.</translation>
    </message>
    <message>
        <source>DirezioneVento</source>
        <translation>Direzione vento</translation>
    </message>
    <message>
        <source>Sereno</source>
        <translation>Sereno</translation>
    </message>
    <message>
        <source>PocoNuvoloso</source>
        <translation>Poco nuvoloso</translation>
    </message>
    <message>
        <source>Coperto</source>
        <translation>Coperto</translation>
    </message>
    <message>
        <source>PioggiaDebole</source>
        <translation>Pioggia debole</translation>
    </message>
    <message>
        <source>Pioggia</source>
        <translation>Pioggia</translation>
    </message>
    <message>
        <source>NeveDebole</source>
        <translation>Neve debole</translation>
    </message>
    <message>
        <source>NeveModerataForte</source>
        <translation>Neve moderata o forte</translation>
    </message>
    <message>
        <source>PioggiaNeve</source>
        <translation>Pioggia mista a neve</translation>
    </message>
    <message>
        <source>Temporale</source>
        <translation>Temporale</translation>
    </message>
    <message>
        <source>Nebbia</source>
        <translation>Nebbia</translation>
    </message>
    <message>
        <source>Grandine</source>
        <translation>Grandine</translation>
    </message>
    <message>
        <source>NonSpecificato</source>
        <translation>Non specificata</translation>
    </message>
    <message>
        <source>Variabile</source>
        <translation>Variabile</translation>
    </message>
    <message>
        <source>Nord</source>
        <translation>Nord</translation>
    </message>
    <message>
        <source>Nord Est</source>
        <translation>Nord-est</translation>
    </message>
    <message>
        <source>Est</source>
        <translation>Est</translation>
    </message>
    <message>
        <source>Sud Est</source>
        <translation>Sud-est</translation>
    </message>
    <message>
        <source>Sud</source>
        <translation>Sud</translation>
    </message>
    <message>
        <source>Sud Ovest</source>
        <translation>Sud-ovest</translation>
    </message>
    <message>
        <source>Ovest</source>
        <translation>Ovest</translation>
    </message>
    <message>
        <source>Nord Ovest</source>
        <translation>Nord-ovest</translation>
    </message>
    <message>
        <source>NonSpecificata</source>
        <translation>Non specificata</translation>
    </message>
    <message>
        <source>pessima</source>
        <translation>Pessima</translation>
    </message>
    <message>
        <source>scarsa</source>
        <translation>Scarsa</translation>
    </message>
    <message>
        <source>foschia</source>
        <translation>Foschia</translation>
    </message>
    <message>
        <source>discreta</source>
        <translation>Discreta</translation>
    </message>
    <message>
        <source>buona</source>
        <translation>Buona</translation>
    </message>
    <message>
        <source>Ricerca</source>
        <translation>Ricerca</translation>
    </message>
    <message>
        <source>RicercaLibera</source>
        <translation>Cerca un comune per nome</translation>
    </message>
    <message>
        <source>Testo</source>
        <translation>Testo</translation>
    </message>
    <message>
        <source>errInserireNome</source>
        <translation>Inserisci il tuo nome.</translation>
    </message>
    <message>
        <source>errInserireEmail</source>
        <translation>Inserisci il tuo indirizzo e-mail.</translation>
    </message>
    <message>
        <source>errScrivereQualcosa</source>
        <translation>Scrivi il tuo messaggio.</translation>
    </message>
    <message>
        <source>errComunicazione</source>
        <translation>Errore di comunicazione: il messaggio non è stato inviato. Riprova più tardi.</translation>
    </message>
    <message>
        <source>Questa funzione non è supportata dal tuo dispositivo</source>
        <translation>Questa funzione non è supportata dal tuo dispositivo</translation>
    </message>
    <message>
        <source>CercaStrada</source>
        <translation>Cerca una strada</translation>
    </message>
    <message>
        <source>ErroreAnalisiTraffico</source>
        <translation>Errore nell&apos;analisi delle notizie sul traffico.</translation>
    </message>
    <message>
        <source>AnimazioneItalia</source>
        <translation>Animazione Italia</translation>
    </message>
    <message>
        <source>InfrarossoItalia</source>
        <translation>Infrarosso Italia</translation>
    </message>
    <message>
        <source>InfrarossoItaliaTitolo</source>
        <translation>Italia IR</translation>
    </message>
    <message>
        <source>AnimazioneEuropa</source>
        <translation>Visibile Europa</translation>
    </message>
    <message>
        <source>AnimazioneEuropaTitolo</source>
        <translation>Europa visibile</translation>
    </message>
    <message>
        <source>AnimazioneEuropaInfrarosso</source>
        <translation>Infrarosso Europa</translation>
    </message>
    <message>
        <source>AnimazioneEuropaInfrarossoTitolo</source>
        <translation>Europa IR</translation>
    </message>
    <message>
        <source>NordOvest</source>
        <translation>Nord-Ovest</translation>
    </message>
    <message>
        <source>Liguria</source>
        <translation>Liguria</translation>
    </message>
    <message>
        <source>Trentino</source>
        <translation>Trentino</translation>
    </message>
    <message>
        <source>Veneto</source>
        <translation>Veneto</translation>
    </message>
    <message>
        <source>FriuliVeneziaGiulia</source>
        <translation>Friuli Venezia Giulia</translation>
    </message>
    <message>
        <source>Toscana</source>
        <translation>Toscana</translation>
    </message>
    <message>
        <source>Centro</source>
        <translation>Centro Italia</translation>
    </message>
    <message>
        <source>Croazia</source>
        <translation>Croazia</translation>
    </message>
    <message>
        <source>Slovenia</source>
        <translation>Slovenia</translation>
    </message>
    <message>
        <source>Belgio</source>
        <translation>Belgio</translation>
    </message>
    <message>
        <source>Francia</source>
        <translation>Francia</translation>
    </message>
    <message>
        <source>Germania</source>
        <translation>Germania</translation>
    </message>
    <message>
        <source>USA</source>
        <translation>USA</translation>
    </message>
    <message>
        <source>GuardaVideo</source>
        <translation>Guarda il video</translation>
    </message>
</context>
</TS>
