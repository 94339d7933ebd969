/*
 * Gives the shared picker its wind directions, passed whole to the base constructor, which is why
 * member() is static.
 */
#include "VentoDirezioneTableViewController.h"

VentoDirezioneTableViewController::VentoDirezioneTableViewController(
    UITableViewStyle style, QObject *parent)
    : ReportOptionsTableViewController(style, member(), parent)
{ }

ReportOptionsTableViewController::Member VentoDirezioneTableViewController::member()
{
    // The labels are Italian but the codes are English compass letters: "Sud Ovest" is sent as
    // "SW", "Ovest" as "W".
    return { "DirezioneVento",
        {
            { "NonSpecificato", "var" },
            { "Variabile", "var" },
            { "Nord", "N" },
            { "Nord Est", "NE" },
            { "Est", "E" },
            { "Sud Est", "SE" },
            { "Sud", "S" },
            { "Sud Ovest", "SW" },
            { "Ovest", "W" },
            { "Nord Ovest", "NW" },
        },
        6, false };
}
