/*
 * Turns two fixed tables of satellite and radar types into lists for the image list. Both public
 * methods go through one template, which looks up the row text and the screen title at the moment
 * of the call and copies the middle word unchanged. Nothing is cached, so a call builds a new list
 * in the table's order.
 */
#include "ImageTypeEntry.h"

#include "NSLocalizedString.h"

namespace {

struct Type
{
    const char *label; // string key of the row
    const char *immagine;
    const char *title; // string key of the screen's title
};

// Three of the four rows use a separate key for the title, so label and title must be looked up
// apart.
const Type kSatellite[] = {
    { "AnimazioneItalia", "animazioneItalia", "AnimazioneItalia" },
    { "InfrarossoItalia", "infrarossoItalia", "InfrarossoItaliaTitolo" },
    { "AnimazioneEuropa", "visibileEuropa", "AnimazioneEuropaTitolo" },
    { "AnimazioneEuropaInfrarosso", "infrarossoEuropa", "AnimazioneEuropaInfrarossoTitolo" },
};

// Each radar type's key names both its row and its screen.
const Type kRadar[] = {
    { "Nord", "radarNord", "Nord" },
    { "NordOvest", "radarNordOvest", "NordOvest" },
    { "Liguria", "radarLiguria", "Liguria" },
    { "Trentino", "radarTrentino", "Trentino" },
    { "Veneto", "radarVeneto", "Veneto" },
    { "FriuliVeneziaGiulia", "radarFriuli", "FriuliVeneziaGiulia" },
    { "Toscana", "radarToscana", "Toscana" },
    { "Centro", "radarCentro", "Centro" },
    { "Croazia", "radarCroazia", "Croazia" },
    { "Slovenia", "radarSlovenia", "Slovenia" },
    { "Belgio", "radarBelgio", "Belgio" },
    { "Francia", "radarFrancia", "Francia" },
    { "Germania", "radarGermania", "Germania" },
    { "USA", "radarUSA", "USA" },
};

// N is deduced from the array, so a row added to a table is reserved and converted without a count
// to update here.
template <std::size_t N> QList<ImageTypeEntry> entries(const Type (&types)[N])
{
    QList<ImageTypeEntry> list;
    list.reserve(N);
    for (const Type &t : types) {
        list.append({ NSLocalizedString(QString::fromLatin1(t.label)),
            QString::fromLatin1(t.immagine), NSLocalizedString(QString::fromLatin1(t.title)) });
    }
    return list;
}

} // namespace

QList<ImageTypeEntry> ImageTypeEntry::satelliteList()
{
    return entries(kSatellite);
}

QList<ImageTypeEntry> ImageTypeEntry::radarList()
{
    return entries(kRadar);
}
