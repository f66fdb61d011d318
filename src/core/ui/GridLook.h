#pragma once
// How every grid of the program looks: a selected row stays readable whatever colour its text
// has, columns keep their declared widths and one column (the name) takes the free width.

class QTableView;

namespace zborn {

// A pale selection on which coloured text (overdue, unpaid) stays readable, also when the window
// is not active.
void readableSelection(QTableView* grid);

// Column `column` grows to the width the others leave free in the grid, never below the width it
// has now; the other columns keep theirs. Follows every resize of the grid.
void stretchColumn(QTableView* grid, int column);

}  // namespace zborn
