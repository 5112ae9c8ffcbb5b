/* A small real Windows program for checking the test session:
 *   session_probe box          a message box titled "Session probe"; exits
 *                              with 40 + the button pressed (IDOK: 41)
 *   session_probe tone SECONDS a 440 Hz tone through waveOut, then exits 0
 *                              (3 when there is no sound device)
 *   session_probe              prints "ready" and exits 0
 */
#include <windows.h>
#include <mmsystem.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

static int PlayTone(double seconds) {
    const int rate = 44100, frames = (int)(seconds * rate);
    short* samples = malloc(sizeof(short) * 2 * (size_t)frames);
    if (!samples) return 4;
    for (int i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] = (short)(8000 * sin(2 * 3.14159265358979 * 440 * i / rate));
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, (DWORD)rate, (DWORD)rate * 4, 4, 16, 0};
    HWAVEOUT out;
    if (waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        free(samples);
        return 3;
    }
    WAVEHDR header = {0};
    header.lpData = (LPSTR)samples;
    header.dwBufferLength = (DWORD)(sizeof(short) * 2 * (size_t)frames);
    waveOutPrepareHeader(out, &header, sizeof header);
    waveOutWrite(out, &header, sizeof header);
    while (!(header.dwFlags & WHDR_DONE)) Sleep(5);
    Sleep(300);  /* done means handed on: what is still queued plays out */
    waveOutUnprepareHeader(out, &header, sizeof header);
    waveOutClose(out);
    free(samples);
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "box") == 0)
        return 40 + MessageBoxA(NULL, "The session's display works.", "Session probe", MB_OK);
    if (argc > 2 && strcmp(argv[1], "tone") == 0) return PlayTone(atof(argv[2]));
    printf("ready\n");
    return 0;
}
