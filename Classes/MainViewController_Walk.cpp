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

QString text(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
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

    // The working row's operations.
    const auto openRow = [this] { m_suppDictionary = QVariantMap(); };
    const auto dropRow = [this] { m_suppDictionary.reset(); };
    const auto closeRowInto = [this](std::optional<QVariantList> &target) {
        if (m_suppDictionary && target)
            target->append(*m_suppDictionary);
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
    const auto openListRow = [&](ListState &list, ListKind kind) {
        if (list.firstOfKind[kind]) {
            m_tableData = QVariantList();
            list.firstOfKind[kind] = false;
        } else {
            closeRowInto(m_tableData);
        }
        openRow();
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
        const QString name = element.name();

        // 1. A toll-booth run ends at the first sibling of another name.
        if (list.caselloOpen && name != QLatin1String("casello")) {
            closeRowIfFilled(m_tableData);
            list.caselloOpen = false;
            list.firstOfKind[CaselloKind] = true;
        }

        // 2. Text elements, whatever their attributes.
        if (name == QLatin1String("descrizione")) {
            setText(m_labelDescription, element.text());
        } else if (name == QLatin1String("lastUpdate")) {
            setText(m_labelLastUpdate,
                QStringLiteral("%1 %2").arg(
                    NSLocalizedString(QStringLiteral("ore")), element.text()));
        } else if (name == QLatin1String("descrizioneSpotSurf")) {
            m_infoString = element.text();
        } else if (name == QLatin1String("testi")) {
            m_inizioSimbolo = true;
            m_inizioFlag = true;
        }

        // 3. The attributes, through the handler of the element's name: its
        // opening actions at the first attribute, then each attribute.
        const XMLAttributes attributes = element.attributes();
        if (!attributes.isEmpty()) {
            const auto storeAll = [&attributes](QVariantMap &record) {
                for (const XMLAttribute &a : attributes)
                    record.insert(a.name, a.value);
            };
            if (name == QLatin1String("Tavrelo")) {
                for (const XMLAttribute &a : attributes) {
                    if (a.name != QLatin1String("refresh"))
                        continue;
                    // A period outside a minute to a day, or no number at
                    // all, keeps the one in force: 0 would reload at once
                    // after every load.
                    const int minutes = NumberFormat::integerValue(a.value);
                    if (minutes >= kMinimumRefreshMinutes && minutes <= kMaximumRefreshMinutes)
                        m_refreshTime = minutes * 60;
                }
            } else if (name == QLatin1String("localita")) {
                m_localita = QVariantMap();
                storeAll(m_localita);
                // A report of another type than the one asked for (a report
                // for a position, a type switch): the panel of its own type
                // is built now, so that the fills that follow reach it.
                const auto type = m_localita.constFind(QStringLiteral("type"));
                if (type != m_localita.cend())
                    preparePanelForReportType(NumberFormat::integerValue(type->toString()));
            } else if (name == QLatin1String("situazione")) {
                const int unit = temperatureSetting();
                for (const XMLAttribute &a : attributes) {
                    if (a.name == QLatin1String("simbolo")) {
                        setImage(m_simboloGrande,
                            reportImageNamed(QStringLiteral("w%1-big").arg(
                                NumberFormat::integerValue(a.value))));
                    } else if (a.name == QLatin1String("flag")) {
                        if (a.value.isEmpty()) {
                            setImage(m_flagIcon, UIImage());
                            m_flagMeteo.clear();
                        } else {
                            setImage(m_flagIcon, reportImageNamed(a.value + QLatin1String("Big")));
                            m_flagMeteo = a.value;
                        }
                    } else if ((unit == 1 && a.name == QLatin1String("temperatura"))
                        || (unit == 2 && a.name == QLatin1String("temperaturaF"))) {
                        setText(m_labelTemperatura, a.value);
                    }
                }
            } else if (name == QLatin1String("simbolo") || name == QLatin1String("flag")) {
                const bool symbols = name == QLatin1String("simbolo");
                bool &start = symbols ? m_inizioSimbolo : m_inizioFlag;
                std::optional<QVariantMap> &table = symbols ? m_simboli : m_flags;
                const QString description = element.text();
                for (const XMLAttribute &a : attributes) {
                    if (start) {
                        start = false;
                        table = QVariantMap();
                    }
                    if (table)
                        table->insert(a.value, description);
                }
            } else if (name == QLatin1String("effemeridi")) {
                m_soleLunaData = QVariantMap();
                storeAll(*m_soleLunaData);
            } else if (name == QLatin1String("giornaliero")) {
                if (list.firstOfKind[GiornalieroKind]) {
                    if (m_trattiController)
                        m_trattiController->setGiorni(QVariantList());
                    list.firstOfKind[GiornalieroKind] = false;
                }
                openRow();
                storeAll(*m_suppDictionary);
                list.kind = ListState::GiornalieroList;
            } else if (name == QLatin1String("giorno")) {
                openListRow(list, GiornoKind);
                storeAll(*m_suppDictionary);
                list.kind = ListState::GiornoList;
            } else if (name == QLatin1String("previsione")) {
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
            } else if (name == QLatin1String("riga")) {
                if (list.firstOfKind[RigaKind]) {
                    dropRow();
                    list.firstOfKind[RigaKind] = false;
                } else {
                    closeRowInto(m_currentElementArray);
                }
                openRow();
                storeAll(*m_suppDictionary);
                list.kind = ListState::RigaList;
            } else if (name == QLatin1String("vento") || name == QLatin1String("mare")
                || name == QLatin1String("acqua") || name == QLatin1String("neve")) {
                const Display display = name == QLatin1String("vento") ? Vento
                    : name == QLatin1String("mare")                    ? Mare
                    : name == QLatin1String("acqua")                   ? Acqua
                                                                       : Neve;
                list.pending[display] = true;
                openRow();
                storeAll(*m_suppDictionary);
            } else if (name == QLatin1String("tratto")) {
                openListRow(list, TrattoKind);
                storeAll(*m_suppDictionary);
                list.kind = ListState::Other;
            } else if (name == QLatin1String("casello")) {
                openListRow(list, CaselloKind);
                storeAll(*m_suppDictionary);
                list.caselloOpen = true;
            } else if (name == QLatin1String("segnalazione")) {
                openListRow(list, SegnalazioneKind);
                storeAll(*m_suppDictionary);
                list.kind = ListState::Other;
            } else if (name == QLatin1String("webcam")) {
                openListRow(list, WebcamKind);
                storeAll(*m_suppDictionary);
                list.kind = ListState::Other;
            }
        }

        // 4. A day of a road section goes to its panel at once; a pending
        // display is filled from the working row, which stays open.
        if (name == QLatin1String("giornaliero") && m_suppDictionary) {
            if (m_trattiController)
                m_trattiController->appendGiorno(*m_suppDictionary);
            m_suppDictionary.reset();
        }
        for (int d = 0; d < DisplayCount; ++d) {
            if (!list.pending[d])
                continue;
            list.pending[d] = false;
            const QVariantMap row = m_suppDictionary.value_or(QVariantMap());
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

void MainViewController::fillWind(const QVariantMap &row)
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

void MainViewController::fillSea(const QVariantMap &row)
{
    SeaView *panel = m_simpleView;
    if (!panel)
        return;
    setText(panel->mareDescription(), text(row, "descrizione"));
    setText(panel->mareValue(), text(row, "altezzaOnda"));
    setImage(panel->mareSymbol(), reportImageNamed(text(row, "icona")));
    setText(panel->periodoValue(), text(row, "periodo_onda"));
}

void MainViewController::fillWater(const QVariantMap &row)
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

void MainViewController::fillSnow(const QVariantMap &row)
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
