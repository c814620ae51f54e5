// Placeholder until the equation-system tests land.
