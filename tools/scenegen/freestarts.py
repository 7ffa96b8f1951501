"""The free-drive panel's start buttons in the menu scene: one per start of the city's free-drive list
(city.py), in list order, so that a start added to the city gets its button with no other edit.

mainmenu.py's free_panel() calls start_buttons() with its own button and action builders.
"""
from . import city

COLUMNS = 2
SIZE = (290, 64)
GAP = (20, 14)


def labels():
    """The button text of each start: its name in the list, without the article."""
    return [about.removeprefix("the ").upper() for about, _, _ in city.STARTS]


def rows():
    return (len(city.STARTS) + COLUMNS - 1) // COLUMNS


def height():
    """The height the buttons take at the bottom of the card."""
    return rows() * SIZE[1] + (rows() - 1) * GAP[1]


def start_buttons(button, action, color, bottom=28):
    """Buttons "Start0".. laid out in rows of two from the card's bottom edge, each running
    FreeLevels(n)."""
    out = []
    n_rows = rows()
    for n, label in enumerate(labels()):
        col, row = n % COLUMNS, n // COLUMNS
        in_row = min(COLUMNS, len(city.STARTS) - row * COLUMNS)
        x = (col - (in_row - 1) / 2) * (SIZE[0] + GAP[0])
        y = -bottom - (n_rows - 1 - row) * (SIZE[1] + GAP[1])
        out.append(button(f"Start{n}", label, action("FreeLevels", n), anchor=(0.5, 1), pivot=(0.5, 1),
                          offset=(x, y), size=SIZE, color=color, font=28))
    return out
