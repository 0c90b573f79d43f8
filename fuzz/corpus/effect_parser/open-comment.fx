technique T { pass { /* never closed
