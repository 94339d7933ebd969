#pragma once

// The position of one row of one page of a paging panels screen.
class PanelIndexPath
{
public:
    PanelIndexPath() = default;
    PanelIndexPath(int row, int section, int page)
        : m_page(page)
        , m_section(section)
        , m_row(row)
    { }

    int page() const { return m_page; }
    void setPage(int page) { m_page = page; }
    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    bool operator==(const PanelIndexPath &other) const = default;

private:
    int m_page = 0;
    int m_section = 0;
    int m_row = 0;
};
