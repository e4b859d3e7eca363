#include "reports/engine/layout/Paginator.h"

#include <algorithm>

namespace zep3::reports {

namespace {
constexpr double epsilon = 0.001;
}

Paginator::Paginator(std::function<void(const BuiltBand&)> placed, std::function<void(int)> pageDone,
                     BandSplitter::CutText cutText, BandSplitter::Measure measure)
    : m_placed(std::move(placed)), m_pageDone(std::move(pageDone)), m_cutText(std::move(cutText)),
      m_measure(std::move(measure))
{
}

void Paginator::beginDesign(Furniture furniture)
{
    m_design = std::move(furniture);
    m_repeatedHeaders.clear();
    startPage(true);
}

void Paginator::endDesign() { finishPage(); }

bool Paginator::fits(double height) const { return m_y + height <= m_bodyBottom + epsilon; }

void Paginator::emit(BuiltBand& band, double top)
{
    if (m_placed)
        m_placed(band);
    if (m_dropItems)
        return; // counting pages: the boxes are of no use
    for (PageItem& item : band.items) {
        item.rect.translate(m_design.margins.left(), top);
        m_page.items.push_back(std::move(item));
    }
}

void Paginator::placeFurniture(const std::function<std::vector<BuiltBand>()>& build)
{
    if (!build)
        return;
    for (BuiltBand& band : build()) {
        emit(band, m_y);
        m_y += band.height;
    }
}

void Paginator::startPage(bool firstOfDesign, size_t repeatedHeaders)
{
    ++m_pageNumber;
    m_page = Page();
    m_page.size = m_design.size;
    m_page.margins = m_design.margins;
    m_placedHere.clear();
    m_y = m_design.margins.top();
    // a footer whose texts wrap keeps the height it grows to clear of the body
    m_footerHeight = m_design.footerHeight ? m_design.footerHeight() : 0;
    m_bodyBottom = m_design.size.height() - m_design.margins.bottom() - m_footerHeight;
    placeFurniture(m_design.pageTop);
    m_titleOnPage = firstOfDesign && m_design.title;
    if (m_titleOnPage)
        placeFurniture(m_design.title);
    placeFurniture(m_design.pageHeader);
    for (size_t i = 0; i < m_repeatedHeaders.size() && i < repeatedHeaders; ++i)
        placeFurniture(m_repeatedHeaders[i]);
    m_bodyTop = m_y;
    m_pageFresh = true;
}

void Paginator::finishPage()
{
    if (m_design.footer) {
        std::vector<BuiltBand> bands = m_design.footer();
        double height = 0;
        for (const BuiltBand& band : bands)
            height += band.height;
        double top = m_design.size.height() - m_design.margins.bottom() - std::max(height, m_footerHeight);
        for (BuiltBand& band : bands) {
            emit(band, top);
            top += band.height;
        }
    }
    if (m_design.overlays) {
        for (PageItem& item : m_design.overlays()) {
            item.rect.translate(m_design.margins.left(), m_design.margins.top());
            m_page.items.push_back(std::move(item));
        }
    }
    ++m_finishedPages;
    if (m_sink)
        m_sink(std::move(m_page));
    else
        m_pages.push_back(std::move(m_page));
    m_page = Page();
    if (m_pageDone)
        m_pageDone(m_finishedPages);
}

void Paginator::newPage()
{
    finishPage();
    startPage(false);
}

void Paginator::breakUnlessFresh()
{
    if (!m_pageFresh)
        newPage();
}

void Paginator::keepTogether(double height)
{
    if (!m_pageFresh && !fits(height) && height <= m_bodyBottom - m_bodyTop + epsilon)
        breakPage(false);
}

void Paginator::keepWithNext(double height)
{
    if (!m_pageFresh && !fits(height))
        breakPage(false);
}

// A new page for a band that does not fit here; the bands at the foot of this
// page that keep with it (it keeps with the previous, or they with the next)
// go along, in the same order and spacing, unless that would be all of the
// page's body (nothing gained) or one of them cannot move.
void Paginator::breakPage(bool keepWithPrevious)
{
    size_t from = m_placedHere.size();
    bool pulled = keepWithPrevious;
    while (from > 0) {
        const Placed& p = m_placedHere[from - 1];
        if (!pulled && !p.keepWithNext)
            break;
        if (!p.movable) {
            from = m_placedHere.size();
            break;
        }
        pulled = p.keepWithPrevious;
        --from;
    }
    if (from == m_placedHere.size() || from == 0) {
        newPage();
        return;
    }
    const Placed first = m_placedHere[from];
    std::vector<Placed> moved(m_placedHere.begin() + std::ptrdiff_t(from), m_placedHere.end());
    const auto cut = m_page.items.begin() + std::ptrdiff_t(first.firstItem);
    std::vector<PageItem> items(std::make_move_iterator(cut), std::make_move_iterator(m_page.items.end()));
    m_page.items.erase(cut, m_page.items.end());
    const double span = m_y - first.top;
    finishPage();
    // the headers of groups opened after the first of them come along with
    // them, not again above them
    startPage(false, first.openGroups);
    const double shift = m_y - first.top;
    const size_t base = m_page.items.size();
    for (PageItem& item : items) {
        item.rect.translate(0, shift);
        m_page.items.push_back(std::move(item));
    }
    for (Placed p : moved) {
        p.firstItem = p.firstItem - first.firstItem + base;
        p.top += shift;
        m_placedHere.push_back(p);
    }
    m_y += span;
    m_pageFresh = false;
}

void Paginator::openGroup(std::function<std::vector<BuiltBand>()> repeatedHeader)
{
    m_repeatedHeaders.push_back(std::move(repeatedHeader));
}

void Paginator::closeGroup()
{
    if (!m_repeatedHeaders.empty())
        m_repeatedHeaders.pop_back();
}

void Paginator::place(BuiltBand band, const Placement& how)
{
    bool movable = !how.rebuild;
    // a stretching band taller than a whole page starts where the page stands
    if (how.stretches && band.height > m_bodyBottom - m_bodyTop + epsilon) {
        band = placeAcrossPages(std::move(band), how.keepWithPrevious);
        movable = false;
    } else {
        if (!m_pageFresh && !fits(band.height)) {
            breakPage(how.keepWithPrevious);
            // what came along leaves too little room: the band goes on alone
            if (!m_pageFresh && !fits(band.height))
                newPage();
            if (how.rebuild)
                band = how.rebuild();
        }
        // the first page's title leaves less room than the pages after it
        if (!fits(band.height) && m_titleOnPage) {
            newPage();
            if (how.rebuild)
                band = how.rebuild();
        }
        if (!fits(band.height)) {
            if (!how.stretches)
                throw DoesNotFit{band.height, m_bodyBottom - m_bodyTop};
            band = placeAcrossPages(std::move(band), how.keepWithPrevious);
            movable = false;
        }
    }
    std::vector<BuiltBand> more = std::move(band.continuations);
    record(band, how, movable && more.empty());
    emit(band, m_y);
    m_y += band.height;
    if (band.height > 0)
        m_pageFresh = false;
    // the further parts of a table wider than the page, a page each
    for (BuiltBand& part : more) {
        newPage();
        record(part, {}, false);
        emit(part, m_y);
        m_y += part.height;
        m_pageFresh = false;
    }
}

// Notes a body band about to be emitted where the page stands; one that
// takes no room and holds nothing is not there at all.
void Paginator::record(const BuiltBand& band, const Placement& how, bool movable)
{
    if (band.height <= 0 && band.items.empty())
        return;
    m_placedHere.push_back({m_page.items.size(), m_y, m_repeatedHeaders.size(), how.keepWithNext,
                            how.keepWithPrevious, movable});
}

// Prints what fits of a band on this page and goes on on new pages; returns
// the last piece, which fits where the page then stands.
BuiltBand Paginator::placeAcrossPages(BuiltBand band, bool keepWithPrevious)
{
    while (!fits(band.height)) {
        const double before = band.height;
        BandSplitter::Parts parts = BandSplitter::split(band, m_bodyBottom - m_y, m_cutText, m_measure);
        // a piece that cannot be cut smaller never fits
        if (m_pageFresh && parts.tail.height >= before - epsilon)
            throw DoesNotFit{before, m_bodyBottom - m_bodyTop};
        const bool anyText = std::any_of(parts.head.items.begin(), parts.head.items.end(),
                                         [](const PageItem& item) { return !item.text.isEmpty(); });
        if (anyText || m_pageFresh) {
            emit(parts.head, m_y);
            band = std::move(parts.tail);
            newPage();
        } else {
            // not a line fits what is left here: the whole band starts on the
            // next page, with what keeps with it
            breakPage(keepWithPrevious);
        }
    }
    return band;
}

} // namespace zep3::reports
