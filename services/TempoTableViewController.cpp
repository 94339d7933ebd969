/*
 * Gives the shared picker its weather choices, passed whole to the base constructor. member() is
 * static because it runs before the base part of the object exists.
 */
#include "TempoTableViewController.h"

TempoTableViewController::TempoTableViewController(UITableViewStyle style, QObject *parent)
    : ReportOptionsTableViewController(style, member(), parent)
{ }

ReportOptionsTableViewController::Member TempoTableViewController::member()
{
    // The list order is not the code order: NeveDebole, 18, stands before NeveModerataForte, 11.
    return { "Tempo",
        {
            { "Sereno", "1" },
            { "PocoNuvoloso", "3" },
            { "Coperto", "8" },
            { "PioggiaDebole", "9" },
            { "Pioggia", "10" },
            { "NeveDebole", "18" },
            { "NeveModerataForte", "11" },
            { "PioggiaNeve", "12" },
            { "Temporale", "13" },
            { "Nebbia", "14" },
            { "Grandine", "17" },
        },
        2, true };
}
