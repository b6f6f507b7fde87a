"""The studio's side of the game's network features: the update service the
game asks for new versions, the intake for its crash reports, and pages where
the studio reads symbolised, grouped crashes and manages releases."""

__version__ = "1.0.0"
