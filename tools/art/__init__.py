"""The art pipeline: every model and texture of assets/, the house ads, the promotion banners and the
desktop icon, made with Python alone (see README.md here). tools/regen runs it as its first stage."""
