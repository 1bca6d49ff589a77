<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QuillHarbor</name>
    <message numerus="yes">
        <source>%n file · {size}</source>
        <translation>
            <numerusform>%n file · {size}</numerusform>
            <numerusform>%n files · {size}</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Scrubbed %n file</source>
        <translation>
            <numerusform>Scrubbed %n file</numerusform>
            <numerusform>Scrubbed %n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Shredded %n file</source>
        <translation>
            <numerusform>Shredded %n file</numerusform>
            <numerusform>Shredded %n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Recycle Bin: %n item · {size}</source>
        <translation>
            <numerusform>Recycle Bin: %n item · {size}</numerusform>
            <numerusform>Recycle Bin: %n items · {size}</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Recycle Bin (%n item)</source>
        <translation>
            <numerusform>Recycle Bin (%n item)</numerusform>
            <numerusform>Recycle Bin (%n items)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Strip metadata from %n file?</source>
        <translation>
            <numerusform>Strip metadata from %n file?</numerusform>
            <numerusform>Strip metadata from %n files?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files ({summary})</source>
        <translation>
            <numerusform>%n file ({summary})</numerusform>
            <numerusform>%n files ({summary})</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file could not be copied into the case.</source>
        <translation>
            <numerusform>%n file could not be copied into the case.</numerusform>
            <numerusform>%n files could not be copied into the case.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Merge %n linked file into this case</source>
        <translation>
            <numerusform>Merge %n linked file into this case</numerusform>
            <numerusform>Merge %n linked files into this case</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Put %n item on the canvas</source>
        <translation>
            <numerusform>Put %n item on the canvas</numerusform>
            <numerusform>Put %n items on the canvas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n Pages</source>
        <translation>
            <numerusform>%n Page</numerusform>
            <numerusform>%n Pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Make Designation Clip (%n lines)</source>
        <translation>
            <numerusform>Make Designation Clip (%n line)</numerusform>
            <numerusform>Make Designation Clip (%n lines)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) of this case are missing: {names}</source>
        <translation>
            <numerusform>%n file of this case is missing: {names}</numerusform>
            <numerusform>%n files of this case are missing: {names}</numerusform>
        </translation>
    </message>
</context>
</TS>
