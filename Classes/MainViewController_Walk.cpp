// The walk of the Home report: one pass over the element tree that fills
// the screen's records, row lists and a few display fields.
//
// Records are opened when their element's first attribute is met and are
// appended to their list only when the next record of the same list opens or
// when the sibling list ends, through one working row (m_suppDictionary)
// shared by the whole walk. An element is recognised by its name alone,
// wherever it stands; elements of other names are passed over, but their
// children are read, so the service may group elements in containers of its
// own.

#include "MainViewController.h"

#include "NSLocalizedString.h"
#include "NumberFormat.h"
#include "SeaView.h"
#include "SnowView.h"
#include "TavreloAppDelegate.h"
#include "TrattiTableViewController.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

#include <QRegularExpression>
#include <QTransform>

#include <array>
#include <cmath>
#include <vector>

namespace {

// The kinds of list a sibling list can hold.
enum ListKind {
    GiornoKind,
    PrevisioneKind,
    RigaKind,
    GiornalieroKind,
    TrattoKind,
    CaselloKind,
    SegnalazioneKind,
    WebcamKind,
    KindCount
};
// The displays an element can leave pending.
enum Display { Vento, Mare, Acqua, Neve, DisplayCount };

// What the walk of one sibling list keeps; a nested list has its own.
struct ListState
{
    enum Kind { None, GiornoList, PrevisioneList, RigaList, GiornalieroList, Other };

    std::array<bool, KindCount> firstOfKind;
    std::array<bool, DisplayCount> pending {};
    Kind kind = None;
    bool previsioneOpened = false;
    bool caselloOpen = false;

    ListState() { firstOfKind.fill(true); }
};

int temperatureSetting()
{
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    return app ? app->temperatura() : TavreloAppDelegate::kDefaultTemperatura;
}

int seaWindSetting()
{
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    return app ? app->velocitaVentoMare() : TavreloAppDelegate::kDefaultVelocitaVentoMare;
}

QString text(const ReportRow &row, const char *key)
{
    return row.value(QLatin1StringView(key));
}

// The names the walk acts on. Names are compared as the document's bytes:
// the walk makes no text of a name.
enum class Name {
    Other,
    Tavrelo,
    Localita,
    Situazione,
    Descrizione,
    LastUpdate,
    DescrizioneSpotSurf,
    Testi,
    Simbolo,
    Flag,
    Effemeridi,
    Giornaliero,
    Giorno,
    Previsione,
    Riga,
    Vento,
    Mare,
    Acqua,
    Neve,
    Tratto,
    Casello,
    Segnalazione,
    Webcam,
};

Name nameOf(QByteArrayView name)
{
    static constexpr std::pair<QByteArrayView, Name> names[] = {
        { "riga", Name::Riga },
        { "previsione", Name::Previsione },
        { "giorno", Name::Giorno },
        { "simbolo", Name::Simbolo },
        { "flag", Name::Flag },
        { "Tavrelo", Name::Tavrelo },
        { "localita", Name::Localita },
        { "situazione", Name::Situazione },
        { "descrizione", Name::Descrizione },
        { "lastUpdate", Name::LastUpdate },
        { "descrizioneSpotSurf", Name::DescrizioneSpotSurf },
        { "testi", Name::Testi },
        { "effemeridi", Name::Effemeridi },
        { "giornaliero", Name::Giornaliero },
        { "vento", Name::Vento },
        { "mare", Name::Mare },
        { "acqua", Name::Acqua },
        { "neve", Name::Neve },
        { "tratto", Name::Tratto },
        { "casello", Name::Casello },
        { "segnalazione", Name::Segnalazione },
        { "webcam", Name::Webcam },
    };
    for (const auto &[bytes, id] : names) {
        if (bytes == name)
            return id;
    }
    return Name::Other;
}

void setText(UILabel *label, const QString &value)
{
    if (label)
        label->setText(value);
}

void setImage(UIImageView *view, const UIImage &image)
{
    if (view)
        view->setImage(image);
}

} // namespace

UIImage MainViewController::reportImageNamed(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!plain.match(name).hasMatch())
        return UIImage();
    return UIImage::imageNamed(name);
}

// ------------------------------------------------------------------ entry

void MainViewController::parseData()
{
    walkDocument();
    finishWalk();
}

void MainViewController::walkDocument()
{
    // A report without a flag must not show the previous location's.
    m_flagMeteo.clear();
    setImage(m_flagIcon, UIImage());

    const XMLElement root = m_document.root();
    if (root.isNull())
        return;
    m_walking = true;
    traverseElement(root);
    m_walking = false;
}

void MainViewController::finishWalk()
{
    m_document.clear();
    // A report that names nothing is no display: a page waiting to reopen
    // would otherwise keep every later fire of the timer from loading.
    if (!answerNamesLocation())
        m_updatePage = false;
    parserFinishDocument();
}

bool MainViewController::answerNamesLocation() const
{
    return !m_localita.isEmpty();
}

void MainViewController::parseAndWalk(const QByteArray &bytes)
{
    m_document.parse(bytes);
    walkDocument();
    m_document.clear();
}

// ------------------------------------------------------------------- walk

void MainViewController::traverseElement(const XMLElement &first)
{
    // The sibling lists under way, innermost last. An explicit stack rather
    // than recursion: a document nested a million levels deep must not
    // exhaust the thread's stack.
    struct Frame
    {
        ListState list;
        XMLElement element;
    };
    std::vector<Frame> stack;
    stack.push_back({ ListState(), first });

    // The working row's operations. A row is a handle on its element: the
    // walk copies no attribute.
    const auto openRow
        = [this](const XMLElement &element) { m_suppDictionary = ReportRow(element); };
    const auto dropRow = [this] { m_suppDictionary.reset(); };
    const auto closeRowInto = [this](std::optional<QVariantList> &target) {
        if (m_suppDictionary && target)
            target->append(QVariant::fromValue(*m_suppDictionary));
        m_suppDictionary.reset();
    };
    const auto closeRowIfFilled = [this, &closeRowInto](std::optional<QVariantList> &target) {
        if (m_suppDictionary && m_suppDictionary->isEmpty())
            m_suppDictionary.reset();
        else
            closeRowInto(target);
    };
    const auto closePage = [this] {
        if (m_currentElementArray)
            m_previsioniArray.append(QVariant(*m_currentElementArray));
    };
    // Opening of a row of the report's one row list.
    const auto openListRow = [&](ListState &list, ListKind kind, const XMLElement &element) {
        if (list.firstOfKind[kind]) {
            m_tableData = QVariantList();
            list.firstOfKind[kind] = false;
        } else {
            closeRowInto(m_tableData);
        }
        openRow(element);
    };
    // The end of a list closes what is still open in it.
    const auto endList = [&](const ListState &list) {
        if (list.caselloOpen)
            closeRowIfFilled(m_tableData);
        if (list.kind == ListState::GiornoList)
            closeRowInto(m_tableData);
        if (list.previsioneOpened && list.kind == ListState::PrevisioneList) {
            closeRowInto(m_currentElementArray);
            closePage();
            m_currentElementArray.reset();
        }
        if (list.kind == ListState::Other)
            closeRowIfFilled(m_tableData);
    };

    while (!stack.empty()) {
        if (stack.back().element.isNull()) {
            endList(stack.back().list);
            stack.pop_back();
            if (!stack.empty())
                stack.back().element = stack.back().element.nextSibling();
            continue;
        }
        ListState &list = stack.back().list;
        const XMLElement element = stack.back().element;
        const Name name = nameOf(element.nameBytes());

        // 1. A toll-booth run ends at the first sibling of another name.
        if (list.caselloOpen && name != Name::Casello) {
            closeRowIfFilled(m_tableData);
            list.caselloOpen = false;
            list.firstOfKind[CaselloKind] = true;
        }

        // 2. Text elements, whatever their attributes.
        switch (name) {
        case Name::Descrizione:
            setText(m_labelDescription, element.text());
            break;
        case Name::LastUpdate:
            setText(m_labelLastUpdate,
                QStringLiteral("%1 %2").arg(
                    NSLocalizedString(QStringLiteral("ore")), element.text()));
            break;
        case Name::DescrizioneSpotSurf:
            m_infoString = element.text();
            break;
        case Name::Testi:
            m_inizioSimbolo = true;
            m_inizioFlag = true;
            break;
        default:
            break;
        }

        // 3. The attributes, through the handler of the element's name: its
        // opening actions at the first attribute, then each attribute. The
        // rows and the code tables keep the elements themselves; only the
        // single records are copied out.
        if (element.hasAttributes()) {
            const auto storeAll = [&element](QVariantMap &record) {
                for (XMLAttributeCursor a = element.firstAttribute(); a; a.next())
                    record.insert(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
            };
            switch (name) {
            case Name::Tavrelo:
                for (XMLAttributeCursor a = element.firstAttribute(); a; a.next()) {
                    if (a.name() != "refresh")
                        continue;
                    // A period outside a minute to a day, or no number at
                    // all, keeps the one in force: 0 would reload at once
                    // after every load.
                    const int minutes = NumberFormat::integerValue(QString::fromUtf8(a.value()));
                    if (minutes >= kMinimumRefreshMinutes && minutes <= kMaximumRefreshMinutes)
                        m_refreshTime = minutes * 60;
                }
                break;
            case Name::Localita: {
                m_localita = QVariantMap();
                storeAll(m_localita);
                // A report of another type than the one asked for (a report
                // for a position, a type switch): the panel of its own type
                // is built now, so that the fills that follow reach it.
                const auto type = m_localita.constFind(QStringLiteral("type"));
                if (type != m_localita.cend())
                    preparePanelForReportType(NumberFormat::integerValue(type->toString()));
                break;
            }
            case Name::Situazione: {
                const int unit = temperatureSetting();
                for (XMLAttributeCursor a = element.firstAttribute(); a; a.next()) {
                    const QByteArrayView key = a.name();
                    if (key == "simbolo") {
                        setImage(m_simboloGrande,
                            reportImageNamed(QStringLiteral("w%1-big").arg(
                                NumberFormat::integerValue(QString::fromUtf8(a.value())))));
                    } else if (key == "flag") {
                        if (a.value().isEmpty()) {
                            setImage(m_flagIcon, UIImage());
                            m_flagMeteo.clear();
                        } else {
                            m_flagMeteo = QString::fromUtf8(a.value());
                            setImage(
                                m_flagIcon, reportImageNamed(m_flagMeteo + QLatin1String("Big")));
                        }
                    } else if ((unit == 1 && key == "temperatura")
                        || (unit == 2 && key == "temperaturaF")) {
                        setText(m_labelTemperatura, QString::fromUtf8(a.value()));
                    }
                }
                break;
            }
            case Name::Simbolo:
            case Name::Flag: {
                const bool symbols = name == Name::Simbolo;
                bool &start = symbols ? m_inizioSimbolo : m_inizioFlag;
                std::optional<ReportCodeTable> &table = symbols ? m_simboli : m_flags;
                if (start) {
                    start = false;
                    table = ReportCodeTable();
                }
                // Each attribute's value maps to the element's text.
                if (table)
                    table->append(element);
                break;
            }
            case Name::Effemeridi:
                m_soleLunaData = QVariantMap();
                storeAll(*m_soleLunaData);
                break;
            case Name::Giornaliero:
                if (list.firstOfKind[GiornalieroKind]) {
                    if (m_trattiController)
                        m_trattiController->setGiorni(QVariantList());
                    list.firstOfKind[GiornalieroKind] = false;
                }
                openRow(element);
                list.kind = ListState::GiornalieroList;
                break;
            case Name::Giorno:
                openListRow(list, GiornoKind, element);
                list.kind = ListState::GiornoList;
                break;
            case Name::Previsione:
                if (list.firstOfKind[PrevisioneKind]) {
                    m_previsioniArray.clear();
                    list.firstOfKind[PrevisioneKind] = false;
                } else {
                    closeRowInto(m_currentElementArray);
                    closePage();
                }
                m_currentElementArray = QVariantList();
                list.kind = ListState::PrevisioneList;
                list.previsioneOpened = true;
                break;
            case Name::Riga:
                if (list.firstOfKind[RigaKind]) {
                    dropRow();
                    list.firstOfKind[RigaKind] = false;
                } else {
                    closeRowInto(m_currentElementArray);
                }
                openRow(element);
                list.kind = ListState::RigaList;
                break;
            case Name::Vento:
            case Name::Mare:
            case Name::Acqua:
            case Name::Neve:
                list.pending[name == Name::Vento ? Vento
                        : name == Name::Mare     ? Mare
                        : name == Name::Acqua    ? Acqua
                                                 : Neve]
                    = true;
                openRow(element);
                break;
            case Name::Tratto:
                openListRow(list, TrattoKind, element);
                list.kind = ListState::Other;
                break;
            case Name::Casello:
                openListRow(list, CaselloKind, element);
                list.caselloOpen = true;
                break;
            case Name::Segnalazione:
                openListRow(list, SegnalazioneKind, element);
                list.kind = ListState::Other;
                break;
            case Name::Webcam:
                openListRow(list, WebcamKind, element);
                list.kind = ListState::Other;
                break;
            default:
                break;
            }
        }

        // 4. A day of a road section goes to its panel at once; a pending
        // display is filled from the working row, which stays open.
        if (name == Name::Giornaliero && m_suppDictionary) {
            if (m_trattiController)
                m_trattiController->appendGiorno(QVariant::fromValue(*m_suppDictionary));
            m_suppDictionary.reset();
        }
        for (int d = 0; d < DisplayCount; ++d) {
            if (!list.pending[d])
                continue;
            list.pending[d] = false;
            const ReportRow row = m_suppDictionary.value_or(ReportRow());
            if (d == Vento)
                fillWind(row);
            else if (d == Mare)
                fillSea(row);
            else if (d == Acqua)
                fillWater(row);
            else
                fillSnow(row);
            break;
        }

        // 5. The children form a list of their own; 6. then the next sibling.
        if (const XMLElement child = element.firstChild())
            stack.push_back({ ListState(), child });
        else
            stack.back().element = element.nextSibling();
    }
}

// --------------------------------------------------------------- displays

void MainViewController::fillWind(const ReportRow &row)
{
    SeaView *panel = m_simpleView;
    if (!panel)
        return;
    setText(panel->ventoDescription(), text(row, "descrizione"));
    QString speed = text(row, "velocitaKM");
    if (seaWindSetting() == 2) {
        speed = text(row, "velocita");
        // "12 nodi" becomes "12 knots" outside the Italian interface.
        if (NSLocalizedString(QStringLiteral("lingua")) != QLatin1String("italiano")
            && speed.contains(QLatin1String("nodi")))
            speed = speed.left(qMax(0, speed.size() - 5)) + QLatin1String(" knots");
    }
    setText(panel->ventoValue(), QStringLiteral("%1 %2").arg(text(row, "direzione"), speed));
    if (UIImageView *arrow = panel->ventoSymbol()) {
        arrow->setImage(reportImageNamed(text(row, "icona")));
        const int degrees = NumberFormat::integerValue(text(row, "rotazione"));
        QTransform turn;
        turn.rotateRadians(degrees / 180.0 * M_PI);
        arrow->setTransform(turn);
    }
}

void MainViewController::fillSea(const ReportRow &row)
{
    SeaView *panel = m_simpleView;
    if (!panel)
        return;
    setText(panel->mareDescription(), text(row, "descrizione"));
    setText(panel->mareValue(), text(row, "altezzaOnda"));
    setImage(panel->mareSymbol(), reportImageNamed(text(row, "icona")));
    setText(panel->periodoValue(), text(row, "periodo_onda"));
}

void MainViewController::fillWater(const ReportRow &row)
{
    SeaView *panel = m_simpleView;
    if (!panel)
        return;
    QString value
        = temperatureSetting() == 1 ? text(row, "temperatura") : text(row, "temperaturaF");
    if (value.isEmpty())
        value = QStringLiteral("n/d");
    setText(panel->acquaValue(), value);
}

void MainViewController::fillSnow(const ReportRow &row)
{
    SnowView *panel = m_snowView;
    if (!panel)
        return;
    setText(panel->neveValue(), text(row, "neveAlSuolo"));
    setText(panel->aggiornamentoValue(), text(row, "update"));
    if (NumberFormat::integerValue(text(row, "impianti_status")) == 1) {
        setText(panel->impiantiValue(),
            QStringLiteral("%1 %2 %3 %4")
                .arg(NSLocalizedString(QStringLiteral("Aperti")))
                .arg(NumberFormat::integerValue(text(row, "impianti_aperti")))
                .arg(NSLocalizedString(QStringLiteral("su")))
                .arg(NumberFormat::integerValue(text(row, "impianti_tot"))));
    } else {
        setText(panel->impiantiValue(), NSLocalizedString(QStringLiteral("Non disponibile")));
    }
}
