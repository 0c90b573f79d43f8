// Duo transitions: fades, wipes, curtains and chroma keys between two channels.
