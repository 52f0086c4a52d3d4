"""One viewer driver per platform (driver.py says what each one does)."""
