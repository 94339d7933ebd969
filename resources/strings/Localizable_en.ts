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
        <translation>Weather report</translation>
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
        <source>Tratti della</source>
        <translation>Sections of the</translation>
    </message>
    <message>
        <source>Caselli di questo tratto</source>
        <translation>Toll booths of this section</translation>
    </message>
    <message>
        <source>Segnalazioni realtime per la giornata di oggi</source>
        <translation>Real-time reports for today</translation>
    </message>
    <message>
        <source>Segnalazioni realtime per la giornata di </source>
        <translation>Real-time reports for </translation>
    </message>
    <message>
        <source>Preferiti</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>Cerca</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Posizione</source>
        <translation>Nearby</translation>
    </message>
    <message>
        <source>PrevisioniVideo</source>
        <translation>Video forecasts</translation>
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
        <translation>Traffic</translation>
    </message>
    <message>
        <source>Contattaci</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>Informazioni</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Impostazioni</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Località in Italia</source>
        <translation>Places in Italy</translation>
    </message>
    <message>
        <source>Località nel Mondo</source>
        <translation>Places in the world</translation>
    </message>
    <message>
        <source>Mari, spiagge e spot surf</source>
        <translation>Seas, beaches and surf spots</translation>
    </message>
    <message>
        <source>Neve e impianti sciistici</source>
        <translation>Snow and ski resorts</translation>
    </message>
    <message>
        <source>Strade e Autostrade</source>
        <translation>Roads and motorways</translation>
    </message>
    <message>
        <source>Webcam e segnalazioni meteo</source>
        <translation>Webcams and weather reports</translation>
    </message>
    <message>
        <source>Città</source>
        <translation>Cities</translation>
    </message>
    <message>
        <source>Mare</source>
        <translation>Sea</translation>
    </message>
    <message>
        <source>Neve</source>
        <translation>Snow</translation>
    </message>
    <message>
        <source>Strade</source>
        <translation>Roads</translation>
    </message>
    <message>
        <source>città italiane o estere</source>
        <translation>Italian or foreign cities</translation>
    </message>
    <message>
        <source>spiagge, mari e surf</source>
        <translation>beaches, seas and surf</translation>
    </message>
    <message>
        <source>località sciistiche</source>
        <translation>ski resorts</translation>
    </message>
    <message>
        <source>strade, tratti e caselli</source>
        <translation>roads, sections and toll booths</translation>
    </message>
    <message>
        <source>webcam e segnalazioni realtime</source>
        <translation>webcams and realtime reports</translation>
    </message>
    <message>
        <source>Non è stato possibile ottenere la posizione geografica.</source>
        <translation>Your position could not be determined.</translation>
    </message>
    <message>
        <source>ImgNonDisponibile</source>
        <translation>Image not available</translation>
    </message>
    <message>
        <source>ConnessioneNonDisponibile</source>
        <translation>Connection not available. Please try again later.</translation>
    </message>
    <message>
        <source>ErroreAnalisiDati</source>
        <translation>The data received could not be read.</translation>
    </message>
    <message>
        <source>Ora</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Weather</translation>
    </message>
    <message>
        <source>Onda</source>
        <translation>Wave</translation>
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
        <translation>Precipitation</translation>
    </message>
    <message>
        <source>Periodo</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Vento (nodi)</source>
        <translation>Wind (knots)</translation>
    </message>
    <message>
        <source>Vento (km/h)</source>
        <translation>Wind (km/h)</translation>
    </message>
    <message>
        <source>0° (m)</source>
        <translation>0° (m)</translation>
    </message>
    <message>
        <source>Neve (m)</source>
        <translation>Snow (m)</translation>
    </message>
    <message>
        <source>W. chill</source>
        <translation>W. chill</translation>
    </message>
    <message>
        <source>Aggiungi ai preferiti</source>
        <translation>Add to favourites</translation>
    </message>
    <message>
        <source>Rimuovi dai preferiti</source>
        <translation>Remove from favourites</translation>
    </message>
    <message>
        <source>Sole e Luna</source>
        <translation>Sun and Moon</translation>
    </message>
    <message>
        <source>Previsioni Neve</source>
        <translation>Snow forecast</translation>
    </message>
    <message>
        <source>Segnalazioni Meteo</source>
        <translation>Weather reports</translation>
    </message>
    <message>
        <source>Webcam</source>
        <translation>Webcams</translation>
    </message>
    <message>
        <source>Previsioni complete</source>
        <translation>Full forecast</translation>
    </message>
    <message>
        <source>Ulteriori informazioni</source>
        <translation>More information</translation>
    </message>
    <message>
        <source>Indietro</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Aggiorna</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>sole_sorge</source>
        <translation>Sunrise</translation>
    </message>
    <message>
        <source>sole_tramonta</source>
        <translation>Sunset</translation>
    </message>
    <message>
        <source>luna_leva</source>
        <translation>Moonrise</translation>
    </message>
    <message>
        <source>luna_cala</source>
        <translation>Moonset</translation>
    </message>
    <message>
        <source>fase_lunare</source>
        <translation>Moon phase</translation>
    </message>
    <message>
        <source>temperatura</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>windchill</source>
        <translation>Wind chill</translation>
    </message>
    <message>
        <source>indicecalore</source>
        <translation>Heat index</translation>
    </message>
    <message>
        <source>wind</source>
        <translation>Wind</translation>
    </message>
    <message>
        <source>precipitazioni</source>
        <translation>Precipitation</translation>
    </message>
    <message>
        <source>umidita</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>pressione</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>visibilita</source>
        <translation>Visibility</translation>
    </message>
    <message>
        <source>quotazero</source>
        <translation>Freezing level</translation>
    </message>
    <message>
        <source>quotaneve</source>
        <translation>Snow level</translation>
    </message>
    <message>
        <source>indiceuv</source>
        <translation>UV index</translation>
    </message>
    <message>
        <source>DescrizioneApp</source>
        <translation>Tavrelo brings you the weather forecast of thousands of places: cities, beaches, ski slopes and roads, with sea, snow, webcams, satellite and radar images, videos and traffic news.</translation>
    </message>
    <message>
        <source>VersioneApp</source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Recensisci</source>
        <translation>Write a review</translation>
    </message>
    <message>
        <source>SitoWeb</source>
        <translation>Visit the web site</translation>
    </message>
    <message>
        <source>nodi</source>
        <translation>knots</translation>
    </message>
    <message>
        <source>Temperatura</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Velocità del vento</source>
        <translation>Wind speed</translation>
    </message>
    <message>
        <source>Velocità del vento Previsioni Marine</source>
        <translation>Wind speed of the sea forecasts</translation>
    </message>
    <message>
        <source>ore</source>
        <translation>at</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Ottengo la posizione geografica</source>
        <translation>Finding your position...</translation>
    </message>
    <message>
        <source>ConnessioneCacheNonDisponibile</source>
        <translation>No connection, and no recent data saved.
Please try again later.</translation>
    </message>
    <message>
        <source>Premi qui per le opzioni</source>
        <translation>Tap here for the options</translation>
    </message>
    <message>
        <source>Aperti</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>su</source>
        <translation>of</translation>
    </message>
    <message>
        <source>Non disponibile</source>
        <translation>Not available</translation>
    </message>
    <message>
        <source>VENTO</source>
        <translation>WIND</translation>
    </message>
    <message>
        <source>MARE</source>
        <translation>SEA</translation>
    </message>
    <message>
        <source>TEMPERATURA ACQUA</source>
        <translation>WATER TEMPERATURE</translation>
    </message>
    <message>
        <source>PERIODO ONDA</source>
        <translation>WAVE PERIOD</translation>
    </message>
    <message>
        <source>NEVE AL SUOLO</source>
        <translation>SNOW ON THE GROUND</translation>
    </message>
    <message>
        <source>IMPIANTI</source>
        <translation>LIFTS</translation>
    </message>
    <message>
        <source>SituazioneMeteo</source>
        <translation>Weather now</translation>
    </message>
    <message>
        <source>Località</source>
        <translation>Locality</translation>
    </message>
    <message>
        <source>Umidità</source>
        <translation>Humidity (%)</translation>
    </message>
    <message>
        <source>Pressione</source>
        <translation>Pressure (hPa)</translation>
    </message>
    <message>
        <source>Vento-direzione</source>
        <translation>Wind direction</translation>
    </message>
    <message>
        <source>Vento-intensità</source>
        <translation>Wind (km/h)</translation>
    </message>
    <message>
        <source>Visibilità</source>
        <translation>Visibility</translation>
    </message>
    <message>
        <source>ZonaCittà</source>
        <translation>City area</translation>
    </message>
    <message>
        <source>Altitudine</source>
        <translation>Altitude (m)</translation>
    </message>
    <message>
        <source>I tuoi dati</source>
        <translation>Your details</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>infoUsoEmail</source>
        <translation>Your e-mail address is not published: it is only used to contact you about your report.</translation>
    </message>
    <message>
        <source>Invia</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>IndicareLocalità</source>
        <translation>Please choose the locality of your report.</translation>
    </message>
    <message>
        <source>IndicareMeteo</source>
        <translation>Please choose the weather.</translation>
    </message>
    <message>
        <source>IndicareNomeECognome</source>
        <translation>Please give your first name and surname.</translation>
    </message>
    <message>
        <source>IndicareEmail</source>
        <translation>Please give your e-mail address.</translation>
    </message>
    <message>
        <source>DirezioneVento</source>
        <translation>Wind direction</translation>
    </message>
    <message>
        <source>Sereno</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>PocoNuvoloso</source>
        <translation>Partly cloudy</translation>
    </message>
    <message>
        <source>Coperto</source>
        <translation>Overcast</translation>
    </message>
    <message>
        <source>PioggiaDebole</source>
        <translation>Light rain</translation>
    </message>
    <message>
        <source>Pioggia</source>
        <translation>Rain</translation>
    </message>
    <message>
        <source>NeveDebole</source>
        <translation>Light snow</translation>
    </message>
    <message>
        <source>NeveModerataForte</source>
        <translation>Moderate or heavy snow</translation>
    </message>
    <message>
        <source>PioggiaNeve</source>
        <translation>Sleet</translation>
    </message>
    <message>
        <source>Temporale</source>
        <translation>Thunderstorm</translation>
    </message>
    <message>
        <source>Nebbia</source>
        <translation>Fog</translation>
    </message>
    <message>
        <source>Grandine</source>
        <translation>Hail</translation>
    </message>
    <message>
        <source>NonSpecificato</source>
        <translation>Not given</translation>
    </message>
    <message>
        <source>Variabile</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>Nord</source>
        <translation>North</translation>
    </message>
    <message>
        <source>Nord Est</source>
        <translation>North-east</translation>
    </message>
    <message>
        <source>Est</source>
        <translation>East</translation>
    </message>
    <message>
        <source>Sud Est</source>
        <translation>South-east</translation>
    </message>
    <message>
        <source>Sud</source>
        <translation>South</translation>
    </message>
    <message>
        <source>Sud Ovest</source>
        <translation>South-west</translation>
    </message>
    <message>
        <source>Ovest</source>
        <translation>West</translation>
    </message>
    <message>
        <source>Nord Ovest</source>
        <translation>North-west</translation>
    </message>
    <message>
        <source>NonSpecificata</source>
        <translation>Not given</translation>
    </message>
    <message>
        <source>pessima</source>
        <translation>Very poor</translation>
    </message>
    <message>
        <source>scarsa</source>
        <translation>Poor</translation>
    </message>
    <message>
        <source>foschia</source>
        <translation>Haze</translation>
    </message>
    <message>
        <source>discreta</source>
        <translation>Fair</translation>
    </message>
    <message>
        <source>buona</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>Ricerca</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>RicercaLibera</source>
        <translation>Search a town by name</translation>
    </message>
    <message>
        <source>Testo</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>errInserireNome</source>
        <translation>Please enter your name.</translation>
    </message>
    <message>
        <source>errInserireEmail</source>
        <translation>Please enter your e-mail address.</translation>
    </message>
    <message>
        <source>errScrivereQualcosa</source>
        <translation>Please write your message.</translation>
    </message>
    <message>
        <source>errComunicazione</source>
        <translation>Communication error: your message was not sent. Please try again later.</translation>
    </message>
    <message>
        <source>Questa funzione non è supportata dal tuo dispositivo</source>
        <translation>This feature is not supported by your device</translation>
    </message>
    <message>
        <source>CercaStrada</source>
        <translation>Search for a road</translation>
    </message>
    <message>
        <source>ErroreAnalisiTraffico</source>
        <translation>The traffic news received could not be read.</translation>
    </message>
    <message>
        <source>AnimazioneItalia</source>
        <translation>Italy animation</translation>
    </message>
    <message>
        <source>InfrarossoItalia</source>
        <translation>Italy infrared</translation>
    </message>
    <message>
        <source>InfrarossoItaliaTitolo</source>
        <translation>Italy IR</translation>
    </message>
    <message>
        <source>AnimazioneEuropa</source>
        <translation>Europe visible</translation>
    </message>
    <message>
        <source>AnimazioneEuropaTitolo</source>
        <translation>Europe visible</translation>
    </message>
    <message>
        <source>AnimazioneEuropaInfrarosso</source>
        <translation>Europe infrared</translation>
    </message>
    <message>
        <source>AnimazioneEuropaInfrarossoTitolo</source>
        <translation>Europe IR</translation>
    </message>
    <message>
        <source>NordOvest</source>
        <translation>North-west Italy</translation>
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
        <translation>Tuscany</translation>
    </message>
    <message>
        <source>Centro</source>
        <translation>Central Italy</translation>
    </message>
    <message>
        <source>Croazia</source>
        <translation>Croatia</translation>
    </message>
    <message>
        <source>Slovenia</source>
        <translation>Slovenia</translation>
    </message>
    <message>
        <source>Belgio</source>
        <translation>Belgium</translation>
    </message>
    <message>
        <source>Francia</source>
        <translation>France</translation>
    </message>
    <message>
        <source>Germania</source>
        <translation>Germany</translation>
    </message>
    <message>
        <source>USA</source>
        <translation>USA</translation>
    </message>
    <message>
        <source>GuardaVideo</source>
        <translation>Watch the video</translation>
    </message>
</context>
</TS>
