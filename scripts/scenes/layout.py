"""Widget placement shared by the scene generators: rect layouts in reference pixels."""


def rect(x, y, w, h, ax=0.5, ay=0.5):
    """A widget of w x h reference pixels centred (x, y) pixels from the anchor point (ax, ay)
    of its parent (y grows downwards)."""
    return {"type": "RectLayout", "fields": {
        "anchorMin": [ax, ay, 0], "anchorMax": [ax, ay, 0], "pivot": [0.5, 0.5, 0],
        "offsetMin": [x - w / 2, y - h / 2, 0], "offsetMax": [x + w / 2, y + h / 2, 0]}}


def stretch():
    """A widget filling its parent."""
    return {"type": "RectLayout", "fields": {
        "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0], "pivot": [0.5, 0.5, 0],
        "offsetMin": [0, 0, 0], "offsetMax": [0, 0, 0]}}
