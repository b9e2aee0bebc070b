# Libraries the engine's adapters use (audio, MIDI). Each subsystem adds its own here.
